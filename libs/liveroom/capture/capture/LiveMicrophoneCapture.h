#pragma once

#include "capture/LiveAudioCapture.h"
#include "capture/LiveAudioChunker.h"
#include "capture/LiveAudioConverter.h"

#include <memory>
#include <optional>

class QAudioSource;
class QIODevice;

namespace exam {

// The machine's default microphone through Qt Multimedia, asked for 48 kHz
// mono 16-bit samples; a device that cannot give those is opened in its own
// preferred format and converted.
class LiveMicrophoneCapture : public LiveAudioCapture
{
    Q_OBJECT

public:
    explicit LiveMicrophoneCapture(QObject *parent = nullptr);
    ~LiveMicrophoneCapture() override;

    bool start() override;
    void stop() override;

private:
    void read();
    void onStateChanged();

    std::unique_ptr<QAudioSource> _source;
    QIODevice *_input = nullptr;
    std::optional<LiveAudioConverter> _converter; // none when the device gives the right format
    LiveAudioChunker _chunker{qsizetype(samplesPerChunk) * channels * qsizetype(sizeof(qint16))};
};

} // namespace exam
