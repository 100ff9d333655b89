#pragma once

#include "features/inference/vad/MicrophoneRecorder.h"
#include "features/inference/vad/PcmResampler.h"

#include <QPointer>

#include <optional>

class QAudioSource;
class QIODevice;

namespace exam {

class Clock;
class Timer;

// The default microphone through Qt Multimedia. A device that cannot
// capture the asked rate and channel count directly is captured in its own
// format and converted (PcmResampler), so the stream is always what was asked.
class QtMicrophoneRecorder final : public MicrophoneRecorder
{
    Q_OBJECT
public:
    explicit QtMicrophoneRecorder(Clock *clock, QObject *parent = nullptr);
    ~QtMicrophoneRecorder() override;

    bool hasPermission() override;
    bool isEncoderSupported(AudioEncoder encoder) override;
    QStringList listInputDevices() override;
    bool startStream(const RecordConfig &config) override;
    void stop(std::function<void()> done) override;
    void setAmplitudeInterval(int milliseconds) override;
    void dispose() override;

private:
    void readAvailable();
    void readLevel();
    void closeSource();

    QPointer<Clock> _clock;
    Timer *_levelTimer = nullptr;
    int _levelInterval = 0;
    QAudioSource *_source = nullptr;
    QPointer<QIODevice> _io;
    std::optional<PcmResampler> _resampler;
    int _peak = 0;
    Amplitude _amplitude;
};

} // namespace exam
