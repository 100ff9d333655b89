#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

namespace exam {

// Plays a remote participant's audio (signed 16-bit samples at a given rate
// and channel count) on the machine's default output through Qt Multimedia.
// Plays nothing, without failing, where there is no output device, or when
// made with device "none" (tests and benchmarks).
class LiveAudioPlayback : public QObject
{
    Q_OBJECT

public:
    LiveAudioPlayback(int sampleRate, int channels, const QString &device = {}, QObject *parent = nullptr);
    ~LiveAudioPlayback() override;

    // Queues samples; what the output cannot take in time is dropped rather
    // than delaying the rest, so playback stays live.
    void play(const QByteArray &samples);
    bool isPlaying() const;

private:
    struct Output;
    std::unique_ptr<Output> _output;
};

} // namespace exam
