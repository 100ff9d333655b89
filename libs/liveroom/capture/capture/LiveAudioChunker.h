#pragma once

#include <QByteArray>
#include <QList>

namespace exam {

// Cuts a stream of samples into chunks of an exact size (devices deliver
// whatever their period is; LiveKit's SDK takes 10 ms per call).
class LiveAudioChunker
{
public:
    explicit LiveAudioChunker(qsizetype chunkBytes)
        : _chunkBytes(chunkBytes)
    {
    }

    // The whole chunks completed by bytes; the rest waits for the next call.
    QList<QByteArray> push(const QByteArray &bytes);
    void clear() { _pending.clear(); }

private:
    qsizetype _chunkBytes;
    QByteArray _pending;
};

} // namespace exam
