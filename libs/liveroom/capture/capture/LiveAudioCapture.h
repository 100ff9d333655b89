#pragma once

#include <QByteArray>
#include <QObject>

namespace exam {

// A source of raw audio for a published track (a microphone, a test tone),
// Qt only: signed 16-bit samples, mono, at sampleRate, in chunks of 10 ms
// (what LiveKit's SDK takes per call), emitted on the owning thread.
class LiveAudioCapture : public QObject
{
    Q_OBJECT

public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 1;
    static constexpr int samplesPerChunk = sampleRate / 100;

    using QObject::QObject;

    // False, with error() saying why, when the device cannot be opened.
    virtual bool start() = 0;
    virtual void stop() = 0;
    QString error() const { return _error; }

signals:
    // One 10-ms chunk: samplesPerChunk * channels int16 samples.
    void samplesCaptured(const QByteArray &samples);
    // A started capture lost its device (unplugged, taken by another
    // program); error() says why. It sends nothing more until started again.
    void failed();

protected:
    void setError(const QString &error) { _error = error; }
    void fail(const QString &error)
    {
        _error = error;
        emit failed();
    }

private:
    QString _error;
};

} // namespace exam
