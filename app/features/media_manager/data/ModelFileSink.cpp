/*
 * Streams one HTTP answer into a ".part" file while hashing it. begin checks the announced length
 * against the byte limit and the disk, opens the part file and starts a writer thread and a hasher
 * thread. write queues each chunk from the calling thread for both threads, and a chunk is popped
 * only once both are past it. The threads post workerMoved back to the thread _uiThread lives in,
 * which resumes a paused reader or completes a drain. finish joins the threads, compares the
 * digest and renames the part into place; discard, also run by the destructor, stops the threads
 * and deletes the part.
 */
#include "features/media_manager/data/ModelFileSink.h"

#include "features/media_manager/data/ModelFileRules.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace exam {

ModelFileSink::ModelFileSink(QString targetPath, CancelTokenPtr token, StorageRepository::ModelProgress onProgress,
                             qint64 byteLimit)
    : _targetPath(std::move(targetPath))
    , _token(std::move(token))
    , _onProgress(std::move(onProgress))
    , _byteLimit(byteLimit)
{
}

ModelFileSink::~ModelFileSink()
{
    // Joins both threads, which use `this`; a std::thread still joinable when destroyed would end
    // the program.
    discard();
}

bool ModelFileSink::begin(const HttpHeaders &headers, QString *error)
{
    // Reset so the stop reason of an earlier answer does not carry over to a re-send.
    _stop = Stop::None;
    QList<QByteArray> lengths;
    // Every Content-Length header is gathered, matched without regard to case, so that two of them
    // can be refused instead of one being picked.
    for (const auto &[name, value] : headers)
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            lengths.append(value.trimmed());
    _total = 0;
    if (lengths.size() > 1) {
        *error = QStringLiteral("the answer announced more than one content length");
        return false;
    }
    if (lengths.size() == 1) {
        bool ok = false;
        // "12a" fails to parse and "-5" fails the sign test; with no header at all _total stays 0,
        // which write and report take as an unknown length.
        _total = lengths.first().toLongLong(&ok);
        if (!ok || _total < 0) {
            *error = QStringLiteral("the answer's content length is not a number");
            return false;
        }
    }
    // With a limit of 10,100,000, an announced 10,100,001 is refused before any file is opened.
    if (_total > _byteLimit) {
        _stop = Stop::TooLarge;
        *error = QStringLiteral("the answer announced %1 bytes, more than the %2 allowed").arg(_total).arg(_byteLimit);
        return false;
    }
    const QString folder = QFileInfo(_targetPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the models folder could not be created");
        return false;
    }
    // An answer without a length checks with 0 bytes here, which only asks that the reserve is
    // still free.
    if (!roomFor(folder, _total, error))
        return false;
    // A new answer (a re-send) starts the file again from byte 0; a part
    // left by an earlier run is overwritten.
    discard();
    _file = std::make_unique<QFile>(ModelFileRules::partPath(_targetPath));
    // Truncate empties a part file left by an earlier run.
    if (!_file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = _file->errorString();
        _file.reset();
        return false;
    }
    // The hash and the counters start over before the threads that use them start.
    _hash.reset();
    _received = 0;
    startWorker();
    return true;
}

bool ModelFileSink::roomFor(const QString &folder, qint64 bytes, QString *error)
{
    const QStorageInfo volume(folder);
    // A volume or free space that cannot be read does not refuse the answer. With 200 MiB free,
    // 100 MiB passes (100 MiB left, above the 64 MiB reserve) and 150 MiB fails.
    if (!volume.isValid() || volume.bytesAvailable() < 0
        || volume.bytesAvailable() - bytes >= ModelFileRules::diskReserve)
        return true;
    _stop = Stop::NoSpace;
    _needed = bytes;
    *error = QStringLiteral("the disk has %1 bytes free").arg(volume.bytesAvailable());
    return false;
}

bool ModelFileSink::write(const QByteArray &chunk, QString *error)
{
    if (!_file) {
        *error = QStringLiteral("the file is not open");
        return false;
    }
    // Cancellation is checked on every chunk, so a cancelled transfer stops at the next one and
    // leaves no part file.
    if (_token && _token->isCancelled()) {
        discard();
        *error = QStringLiteral("Download cancelled");
        return false;
    }
    if (chunk.isEmpty())
        return true;
    // Written as a subtraction so the sum cannot overflow; with a limit of 100 and 90 received, a
    // 20-byte chunk is refused and none of it is queued.
    if (chunk.size() > _byteLimit - _received) {
        _stop = Stop::TooLarge;
        discard();
        *error = QStringLiteral("the answer went past the %1 bytes allowed").arg(_byteLimit);
        return false;
    }
    // An answer without a length is checked against the disk as it grows.
    if (_total == 0 && (_received + chunk.size()) / spaceCheckBytes != _received / spaceCheckBytes
        && !roomFor(QFileInfo(_targetPath).absolutePath(), 0, error)) {
        discard();
        return false;
    }
    {
        std::lock_guard lock(_mutex);
        // A failure of the writer thread is only seen here, on the next write, since the thread
        // has no way to return it.
        if (_writeFailed) {
            *error = _writeError;
            return false;
        }
        _queue.push_back(chunk);
        _queued += chunk.size();
    }
    // notify_all because both threads wait on the same condition and each of them must take the
    // chunk.
    _wake.notify_all();
    // Counts what was queued, not what is already on disk.
    _received += chunk.size();
    report();
    return true;
}

bool ModelFileSink::ready() const
{
    std::lock_guard lock(_mutex);
    // The reader is held back while 4 MiB or more sit in the queue; workerMoved resumes it.
    return _queued < queueBytes;
}

void ModelFileSink::onReady(std::function<void()> resume)
{
    // Kept for workerMoved, which calls it each time the threads free room.
    _resume = std::move(resume);
}

void ModelFileSink::drain(std::function<void()> done)
{
    {
        std::lock_guard lock(_mutex);
        // With chunks still queued, `done` waits for workerMoved to see the queue empty; otherwise
        // it runs at once.
        if (!_queue.empty()) {
            _drained = std::move(done);
            return;
        }
    }
    done();
}

void ModelFileSink::startWorker()
{
    // Reset without the lock: no thread runs yet, since begin stopped the earlier ones through
    // discard.
    _closing = false;
    _writeFailed = false;
    _writeError.clear();
    _front = _nextWrite = _nextHash = 0;
    _writer = std::thread([this] { work(Stage::Write); });
    _hasher = std::thread([this] { work(Stage::Hash); });
}

void ModelFileSink::stopWorker(bool abandon)
{
    // Never started, or already joined.
    if (!_writer.joinable())
        return;
    {
        std::lock_guard lock(_mutex);
        if (abandon) {
            // Moving the front past the dropped chunks, and both positions with it, keeps the
            // numbering consistent and leaves the threads nothing to take.
            _front += qint64(_queue.size());
            _nextWrite = _nextHash = _front;
            _queue.clear();
            _queued = 0;
        }
        // Set under the lock so a thread between its check and its wait cannot miss it.
        _closing = true;
    }
    _wake.notify_all();
    _writer.join();
    _hasher.join();
}

bool ModelFileSink::popTaken()
{
    bool popped = false;
    // With the writer at 5, the hasher at 3 and the front at 2, chunk 2 is popped and chunk 3
    // stays until the hasher moves on.
    while (!_queue.empty() && std::min(_nextWrite, _nextHash) > _front) {
        _queued -= _queue.front().size();
        _queue.pop_front();
        ++_front;
        popped = true;
    }
    return popped;
}

void ModelFileSink::work(Stage stage)
{
    qint64 &next = stage == Stage::Write ? _nextWrite : _nextHash;
    std::unique_lock lock(_mutex);
    for (;;) {
        // A thread leaves only when closing and nothing is left for it, so a close without abandon
        // first finishes every queued chunk.
        _wake.wait(lock, [&] { return _closing || next < _front + qint64(_queue.size()); });
        if (next >= _front + qint64(_queue.size()))
            return;
        const qint64 taken = next;
        // A shared copy: the chunk stays queued (and counted) until both
        // stages are done with it.
        const QByteArray chunk = _queue[std::size_t(taken - _front)];
        // The write and the hashing run without the lock, so the other thread and the reader keep
        // going.
        lock.unlock();
        bool written = true;
        QString error;
        if (stage == Stage::Write) {
            written = _file->write(chunk) == chunk.size();
            if (!written)
                error = _file->errorString();
        } else {
            _hash.addData(chunk);
        }
        lock.lock();
        // max because a failure on the other thread may already have moved this counter past the
        // chunk.
        next = std::max(next, taken + 1);
        if (!written) {
            // Nothing more is stored: the rest of the queue goes.
            _writeFailed = true;
            _writeError = error;
            _front += qint64(_queue.size());
            _nextWrite = std::max(_nextWrite, _front);
            _nextHash = std::max(_nextHash, _front);
            _queue.clear();
            _queued = 0;
        }
        // A failure posts as well, so the reader is resumed and meets _writeFailed in its next
        // write.
        if (popTaken() || !written)
            QMetaObject::invokeMethod(
                &_uiThread, [this] { workerMoved(); }, Qt::QueuedConnection);
    }
}

void ModelFileSink::workerMoved()
{
    bool empty = false;
    bool room = false;
    {
        std::lock_guard lock(_mutex);
        empty = _queue.empty();
        room = _queued < queueBytes;
    }
    // A pending drain comes before resume; std::exchange clears it before the call, so it runs
    // once even if the call starts another drain.
    if (empty && _drained)
        std::exchange(_drained, nullptr)();
    else if (room && _resume)
        _resume();
}

void ModelFileSink::report()
{
    if (!_onProgress)
        return;
    // With a known length progress is a fraction (5 MiB of 10 MiB gives 0.5); without one it is
    // the mebibytes received (5 MiB gives 5.0).
    const double progress = _total >= 1 ? double(_received) / double(_total) : double(_received) / mebibyte;
    _onProgress(progress, _received, _total);
}

Result<DownloadedModel> ModelFileSink::finish(const std::optional<QString> &expectedSha1)
{
    if (!_file)
        return failure<DownloadedModel>(QStringLiteral("Download failed: the answer carried no file"));
    // Without abandon both threads finish every queued chunk first, so the digest covers the whole
    // answer.
    stopWorker(false);
    if (_writeFailed) {
        const QString reason = _writeError;
        discard();
        return failure<DownloadedModel>(QStringLiteral("Download failed: ") + reason);
    }
    const QString digest = _hash.hexResult();
    // The expected digest may come in upper case; hexResult is lower case.
    if (expectedSha1 && expectedSha1->toLower() != digest) {
        discard();
        QFile::remove(_targetPath);
        // A mismatch returns success with the flag false, so the caller can tell a bad file from a
        // failed transfer.
        return success(DownloadedModel{_targetPath, digest, false});
    }
    _file->close();
    // close flushes the file; an error there leaves the old target in place.
    bool placed = _file->error() == QFileDevice::NoError;
    // The file being replaced is missing or invalid: nothing of value goes.
    if (placed && QFile::exists(_targetPath))
        QFile::remove(_targetPath);
    placed = placed && _file->rename(_targetPath);
    if (!placed) {
        const QString reason = _file->errorString();
        discard();
        return failure<DownloadedModel>(QStringLiteral("Download failed: ") + reason);
    }
    // Dropped after the rename so that a later discard does not remove the placed file.
    _file.reset();
    if (_onProgress)
        _onProgress(1.0, _received, _total);
    return success(DownloadedModel{_targetPath, digest, true});
}

void ModelFileSink::discard()
{
    stopWorker(true);
    _drained = nullptr;
    if (!_file)
        return;
    _file->close();
    // Only the part file goes; the target is not touched.
    _file->remove();
    _file.reset();
}

} // namespace exam
