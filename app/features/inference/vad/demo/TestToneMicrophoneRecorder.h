#pragma once

#include "features/inference/vad/MicrophoneRecorder.h"
#include "shared/devices/demo/TestTone.h"

#include <QPointer>

#include <optional>

namespace exam {

class Clock;
class Timer;

// The test-pattern microphone for voice detection: its tone (mono; a stream
// asked with more channels gets the same samples in each), a chunk every
// 32 ms of the clock. Only a build with the demo stand-ins has it (see
// DeviceStandIn).
class TestToneMicrophoneRecorder final : public MicrophoneRecorder
{
    Q_OBJECT
public:
    explicit TestToneMicrophoneRecorder(Clock *clock, QObject *parent = nullptr);

    bool hasPermission() override { return true; }
    bool isEncoderSupported(AudioEncoder encoder) override { return encoder == AudioEncoder::Pcm16bits; }
    QStringList listInputDevices() override;
    bool startStream(const RecordConfig &config) override;
    void stop(std::function<void()> done) override;
    void setAmplitudeInterval(int milliseconds) override;
    void dispose() override { stopStream(); }

private:
    void sendChunk();
    void readLevel();
    void stopStream();

    QPointer<Clock> _clock;
    Timer *_chunks = nullptr;
    Timer *_levelTimer = nullptr;
    int _levelInterval = 0;
    int _channels = 1;
    std::optional<TestTone> _tone;
    int _peak = 0;
    Amplitude _amplitude;
};

} // namespace exam
