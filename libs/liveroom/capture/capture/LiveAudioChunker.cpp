/*
 * Appends each push to the pending bytes, cuts off every whole chunk in order, and keeps only the
 * remainder for later.
 */
#include "capture/LiveAudioChunker.h"

namespace exam {

QList<QByteArray> LiveAudioChunker::push(const QByteArray &bytes)
{
    _pending.append(bytes);
    QList<QByteArray> chunks;
    qsizetype offset = 0;
    while (_pending.size() - offset >= _chunkBytes) {
        chunks.append(_pending.mid(offset, _chunkBytes));
        offset += _chunkBytes;
    }
    _pending.remove(0, offset);
    return chunks;
}

} // namespace exam
