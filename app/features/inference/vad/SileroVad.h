#pragma once

#include "core/either/Either.h"
#include "features/inference/engine/InferenceRuntime.h"
#include "features/inference/vad/VadConfig.h"
#include "features/inference/vad/VoiceDetector.h"

#include <memory>
#include <vector>

namespace exam {

// Silero VAD version 5 on an inference session: the samples are cut into
// windows of `windowSize`, each given to the model with the last 64 samples
// before it (the context the model was trained with) and the recurrent state
// of the previous window. Speech segments are only counted, never kept.
class SileroVad final : public VoiceDetector
{
public:
    static constexpr int contextSize = 64;

    // The detector on the model in `model`, or the runtime's error (a
    // broken file, a model without the expected inputs).
    static Result<std::shared_ptr<SileroVad>> create(InferenceRuntime &runtime, QByteArrayView model,
                                                     const VadConfig &config = {});

    void acceptWaveform(std::span<const float> samples) override;
    bool isDetected() const override { return _triggered; }

    // The speech probability of the last window.
    float lastProbability() const { return _lastProbability; }
    // Windows run so far.
    qint64 windowCount() const { return _windows; }
    // Segments that ended (by silence or by reaching the maximum length).
    int segmentCount() const { return _segments; }
    // Forgets the audio heard so far.
    void reset();

private:
    SileroVad(std::shared_ptr<InferenceSession> session, const VadConfig &config);
    float runWindow();
    void follow(float probability);

    std::shared_ptr<InferenceSession> _session;
    VadConfig _config;
    std::vector<InferenceTensor> _inputs;
    std::vector<std::string> _outputNames{"output", "stateN"};
    std::vector<float> _pending;
    qint64 _minSpeechSamples = 0;
    qint64 _minSilenceSamples = 0;
    qint64 _maxSpeechSamples = 0;
    qint64 _speechSamples = 0;
    qint64 _silenceSamples = 0;
    qint64 _segmentSamples = 0;
    bool _triggered = false;
    float _lastProbability = 0;
    qint64 _windows = 0;
    int _segments = 0;
    bool _failureLogged = false;
};

} // namespace exam
