#pragma once

#include "features/media_manager/data/Sha1Stream.h"
#include "features/media_manager/domain/StorageRepository.h"
#include "shared/http/HttpBodySink.h"

#include <QFile>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace exam {

// Writes a model file as it arrives: into "<target>.part" beside the
// target, hashing every chunk on the way, so that the file is never read
// back and never seen half-written. finish() renames it into place; any
// other end removes it.
// Writing and hashing each run on a thread of their own over one bounded
// queue, side by side, so the UI thread only hands chunks over and the
// transfer goes at the pace of the slower of the two, not of both in turn;
// a chunk leaves the queue once both have taken it (without a copy), and a
// full queue stops the reader.
// The transfer is bounded by `byteLimit`: an answer that announces more, or
// sends a byte past it, is refused before that byte reaches the disk.
class ModelFileSink : public HttpBodySink
{
public:
    static constexpr double mebibyte = 1'048'576.0;
    static constexpr qint64 queueBytes = qint64(4) * 1'048'576;

    // Why the sink refused the answer, when it was one of its bounds.
    enum class Stop {
        None,
        TooLarge, // announced or sent more than the limit
        NoSpace,  // the disk cannot take the announced size
    };

    ModelFileSink(QString targetPath, CancelTokenPtr token, StorageRepository::ModelProgress onProgress,
                  qint64 byteLimit);
    ~ModelFileSink() override;

    bool begin(const HttpHeaders &headers, QString *error) override;
    bool write(const QByteArray &chunk, QString *error) override;
    bool ready() const override;
    void onReady(std::function<void()> resume) override;
    void drain(std::function<void()> done) override;
    // A broken-off or refused answer leaves no file behind.
    void abandon() override { discard(); }

    // Completes the file: without an expected digest, or with a matching
    // one, it is renamed to the target; a mismatch discards it and removes
    // any older file at the target (it was to be replaced as invalid).
    Result<DownloadedModel> finish(const std::optional<QString> &expectedSha1);
    // Drops what was written; the target is left as it was.
    void discard();

    Stop stop() const { return _stop; }
    qint64 byteLimit() const { return _byteLimit; }
    // The bytes the disk was asked to hold when it had no room for them.
    qint64 neededBytes() const { return _needed; }

private:
    // How often an answer without a length looks at the disk's free space.
    static constexpr qint64 spaceCheckBytes = qint64(8) * 1'048'576;

    // False (stop NoSpace) when writing `bytes` more would leave less than
    // the reserve free.
    bool roomFor(const QString &folder, qint64 bytes, QString *error);
    void report();
    // The two takers of the queue.
    enum class Stage { Write, Hash };

    void startWorker();
    // Ends both stages; with abandon, what is still queued is dropped.
    void stopWorker(bool abandon);
    void work(Stage stage);
    // Drops what both stages have taken; the mutex is held.
    bool popTaken();
    // On the UI thread, after the stages took something off the queue.
    void workerMoved();

    QString _targetPath;
    CancelTokenPtr _token;
    StorageRepository::ModelProgress _onProgress;
    std::unique_ptr<QFile> _file;
    Sha1Stream _hash;
    qint64 _byteLimit;
    qint64 _total = 0;
    qint64 _received = 0;
    qint64 _needed = 0;
    Stop _stop = Stop::None;

    QObject _uiThread;
    std::function<void()> _resume;
    std::function<void()> _drained;
    std::thread _writer;
    std::thread _hasher;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<QByteArray> _queue;
    // Chunks are numbered from the start of the answer: the queue's front,
    // and the next chunk each stage takes.
    qint64 _front = 0;
    qint64 _nextWrite = 0;
    qint64 _nextHash = 0;
    qint64 _queued = 0;
    bool _closing = false;
    bool _writeFailed = false;
    QString _writeError;
};

} // namespace exam
