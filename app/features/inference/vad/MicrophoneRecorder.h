#pragma once

#include "features/inference/vad/Amplitude.h"
#include "features/inference/vad/RecordConfig.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

namespace exam {

enum class RecordState { Record, Pause, Stop };

// The encoders a recorder may offer, in the order they are listed.
enum class AudioEncoder { AacLc, AacEld, AacHe, AmrNb, AmrWb, Opus, Flac, Wav, Pcm16bits };

// The microphone as voice detection uses it: a stream of PCM chunks, its
// state and level readings. Tests feed chunks through a fake.
class MicrophoneRecorder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the microphone may be used (on the desktop: whether there is one).
    virtual bool hasPermission() = 0;
    virtual bool isEncoderSupported(AudioEncoder encoder) = 0;
    virtual QStringList listInputDevices() = 0;
    // Starts a stream of 16-bit little-endian PCM chunks (chunkReady) as
    // `config` asks; a running stream ends first. False when it cannot start.
    virtual bool startStream(const RecordConfig &config) = 0;
    // Stops the stream; `done` runs once it has stopped.
    virtual void stop(std::function<void()> done) = 0;
    // A level reading every `milliseconds` while recording.
    virtual void setAmplitudeInterval(int milliseconds) = 0;
    // Stops without waiting and lets go of the device.
    virtual void dispose() = 0;

    static QString encoderName(AudioEncoder encoder);

signals:
    void chunkReady(const QByteArray &chunk);
    void stateChanged(exam::RecordState state);
    void amplitudeChanged(const exam::Amplitude &amplitude);
};

} // namespace exam
