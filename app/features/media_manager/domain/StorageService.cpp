/*
 * Keeps a table of transfer tasks and runs downloads of stored files, model downloads and uploads
 * of picked files through a repository. Every change copies `_state`, edits the copy and publishes
 * it with `replaceState`, so watchers always receive a whole new table. Each task carries a cancel
 * token, and all transfer callbacks go through `changeTask` with that token, so reports from a
 * removed or restarted task are dropped. A transfer is added as a task, set to loading, moved
 * along by progress reports, then ended as success, error or cancelled before its caller's
 * callback is answered. `onDispose` marks the running entries cancelled, stops all publishing and
 * only then cancels their tokens.
 */
#include "features/media_manager/domain/StorageService.h"

#include "core/helpers/FilePickerException.h"
#include "core/helpers/FileUploadHelper.h"
#include "core/localization/Translator.h"
#include "core/time/Clock.h"
#include "features/media_manager/data/ModelFileRules.h"
#include "features/media_manager/domain/ModelManagerService.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Maps a status to the list holding its ids. Initial and loading share the active list. Cancelled,
// and any value the switch does not return for, ends in the cancelled list.
QStringList &listFor(StorageManagerState &state, ItemStorageTaskStatus status)
{
    switch (status) {
    case ItemStorageTaskStatus::initial:
    case ItemStorageTaskStatus::loading:
        return state.activeTaskIds;
    case ItemStorageTaskStatus::success:
        return state.completedTaskIds;
    case ItemStorageTaskStatus::error:
        return state.failedTaskIds;
    case ItemStorageTaskStatus::cancelled:
        break;
    }
    return state.cancelledTaskIds;
}

// Clears the id from all four status lists so the caller can then place it in exactly one. A list
// that lacks the id is left as it is.
void removeEverywhere(StorageManagerState &state, const QString &id)
{
    state.activeTaskIds.removeOne(id);
    state.completedTaskIds.removeOne(id);
    state.failedTaskIds.removeOne(id);
    state.cancelledTaskIds.removeOne(id);
}

} // namespace

StorageService::StorageService(Acquire<StorageRepository> repository,
                               std::function<StorageRepository *()> modelRepository, Clock *clock, QObject *parent)
    : Notifier(parent)
    , _repository(std::move(repository))
    , _modelRepository(std::move(modelRepository))
    , _clock(clock)
{
}

StorageService::~StorageService() = default;

QDateTime StorageService::now() const
{
    // With a clock, its UTC time is converted to local time. Without one, the system's local time
    // is used, so both paths give local timestamps.
    return _clock ? _clock->nowUtc().toLocalTime() : QDateTime::currentDateTime();
}

void StorageService::publish(StorageManagerState next)
{
    // After disposal nothing is published, so late callbacks cannot change the table the watchers
    // last received.
    if (_disposed)
        return;
    // The limit is rewritten on every publish, so a state built with any other value still carries
    // three.
    next.maxConcurrentTasks = 3;
    replaceState(_state, std::move(next));
}

void StorageService::addTask(const ItemStorageState &task)
{
    StorageManagerState next = _state;
    // `taskOrder` gets the id only the first time the task is seen, so adding it again keeps its
    // place while the entry itself is replaced.
    if (!next.taskStates.contains(task.uuid))
        next.taskOrder.append(task.uuid);
    next.taskStates.insert(task.uuid, task);
    if (!next.activeTaskIds.contains(task.uuid))
        next.activeTaskIds.append(task.uuid);
    publish(std::move(next));
}

void StorageService::updateTask(const QString &taskId, const ItemStorageState &task)
{
    StorageManagerState next = _state;
    if (!next.taskStates.contains(taskId))
        next.taskOrder.append(taskId);
    next.taskStates.insert(taskId, task);
    // Removing the id from every list before appending it to the list for the new status keeps
    // each id in a single list. For example, a loading task that succeeds moves from
    // `activeTaskIds` to `completedTaskIds`.
    removeEverywhere(next, taskId);
    listFor(next, task.status).append(taskId);
    publish(std::move(next));
}

void StorageService::changeTask(const QString &taskId, const CancelTokenPtr &token,
                                const std::function<void(ItemStorageState &)> &change)
{
    if (_disposed)
        return;
    const auto current = _state.getTask(taskId);
    // A different token means the task was restarted with a fresh one, as `uploadFiles` does, so
    // the report belongs to an earlier run.
    if (!current || current->cancelToken != token)
        return;
    ItemStorageState task = *current;
    change(task);
    updateTask(taskId, task);
}

ItemStorageState StorageService::newTask(StorageMode mode) const
{
    ItemStorageState task;
    // The uuid is the task's key in `taskStates` and in every status list.
    task.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.storageMode = mode;
    task.cancelToken = CancelToken::create();
    task.startTime = now();
    return task;
}

void StorageService::downloadFile(qint64 fileId, std::function<void(Result<QByteArray>)> done)
{
    ItemStorageState task = newTask(StorageMode::download);
    task.fileId = fileId;
    // The limit check comes before `addTask`, so a refused download leaves no entry in the table.
    if (_state.isMaxConcurrentTasksReached())
        return done(failure<QByteArray>(maxReachedText));
    std::shared_ptr<StorageRepository> repo = _repository ? _repository() : nullptr;
    if (!repo)
        return done(failure<QByteArray>(Translator::instance().t(u"errors.storageUnavailable"_s)));
    const QString id = task.uuid;
    const CancelTokenPtr token = task.cancelToken;
    // There are two publishes: the task first appears as added, then as loading.
    addTask(task);
    task.status = ItemStorageTaskStatus::loading;
    updateTask(id, task);

    QPointer<StorageService> self(this);
    repo->downloadFile(
        fileId, token,
        [self, id, token](qint64 received, qint64 total) {
            // A non-positive total means the size is unknown, and skipping the report avoids a
            // division by zero. For example, 512 of 2048 bytes gives progress 0.25.
            if (!self || total <= 0)
                return;
            self->changeTask(id, token, [&](ItemStorageState &t) {
                t.progress = double(received) / double(total);
                t.receivedBytes = received;
                t.totalBytes = total;
            });
        },
        // Holds the repository until the answer.
        [self, id, token, repo, done = std::move(done)](TransferResult<QByteArray> result) {
            // The time is read while the service may still exist. `done` is still answered when
            // `self` is null; only the table is left untouched.
            const QDateTime now = self ? self->now() : QDateTime();
            if (result.isRight()) {
                // Both byte counts are set to the payload's size, so the entry ends with the
                // counts of the bytes actually delivered.
                const qint64 size = result.right().size();
                if (self)
                    self->changeTask(id, token, [&](ItemStorageState &t) {
                        t.status = ItemStorageTaskStatus::success;
                        t.progress = 1.0;
                        t.endTime = now;
                        t.totalBytes = size;
                        t.receivedBytes = size;
                    });
                return done(success(result.right()));
            }
            const TransferFailure &failed = result.left();
            if (self)
                self->changeTask(id, token, [&](ItemStorageState &t) {
                    // A cancel keeps no error message and lands in the cancelled list. Any other
                    // failure records the repository's text and lands in the error list.
                    t.status = failed.cancelled ? ItemStorageTaskStatus::cancelled : ItemStorageTaskStatus::error;
                    if (!failed.cancelled)
                        t.errorMessage = failed.text;
                    t.endTime = now;
                });
            done(failure<QByteArray>(failed.cancelled ? QStringLiteral("Download cancelled") : failed.text));
        });
}

void StorageService::pickFiles(FilePicker &picker, std::function<void(std::optional<QString>)> done)
{
    QPointer<StorageService> self(this);
    FileUploadHelper::pickMultipleFiles(picker, [self, done = std::move(done)](auto result) {
        // A picker failure, an empty answer, or a service that is gone by now all answer nothing
        // and create no task.
        if (!self || result.isLeft() || !result.right())
            return done(std::nullopt);
        QList<PickedFile> accepted;
        for (const PickedFile &file : *result.right()) {
            // Files count as the same only when both name and size match, and the first one seen
            // is kept. For example, two picks of a.txt at 10 bytes keep one; a.txt at 10 bytes and
            // at 12 bytes keep both.
            const bool duplicate = std::any_of(accepted.cbegin(), accepted.cend(), [&](const PickedFile &seen) {
                return seen.name == file.name && seen.size == file.size;
            });
            if (!duplicate)
                accepted.append(file);
        }
        if (accepted.isEmpty())
            return done(std::nullopt);
        // The new task only holds the files. No transfer starts until `uploadFiles` is called with
        // its id.
        ItemStorageState task = self->newTask(StorageMode::upload);
        task.localFiles = accepted;
        self->addTask(task);
        done(task.uuid);
    });
}

void StorageService::uploadFiles(const QString &taskId, const std::function<void(Result<QList<AttachmentModel>>)> &done)
{
    using R = Result<QList<AttachmentModel>>;
    const auto found = _state.getTask(taskId);
    // Only upload tasks run here; a download id is refused like an unknown one.
    if (!found || found->storageMode != StorageMode::upload)
        return done(R::left(QStringLiteral("Task not found or invalid storage mode")));
    // A running upload is refused rather than started twice. An upload that finished, failed or
    // was cancelled may be run again.
    if (found->status == ItemStorageTaskStatus::loading)
        return done(R::left(Translator::instance().t(u"errors.uploadRunning"_s)));
    if (_state.isMaxConcurrentTasksReached())
        return done(R::left(maxReachedText));

    ItemStorageState task = *found;
    // A task that ran before gets a fresh token: its old one may be cancelled.
    if (task.status != ItemStorageTaskStatus::initial)
        task.cancelToken = CancelToken::create();
    // The status, start time, error and end time of the previous run are reset, so the entry
    // reflects only this run.
    task.status = ItemStorageTaskStatus::loading;
    task.startTime = now();
    task.errorMessage.reset();
    task.endTime.reset();
    // The token is read after the possible renewal, so every callback below matches the entry's
    // current token.
    const CancelTokenPtr token = task.cancelToken;
    updateTask(taskId, task);

    QPointer<StorageService> self(this);
    // This handler is shared by a cancel during the pause, a missing repository and a failed
    // transfer. It marks the entry through `changeTask`, then always answers `done`, with a fixed
    // text for a cancel.
    auto fail = [self, taskId, token, done](const TransferFailure &failed) {
        if (self)
            self->changeTask(taskId, token, [&](ItemStorageState &t) {
                t.status = failed.cancelled ? ItemStorageTaskStatus::cancelled : ItemStorageTaskStatus::error;
                if (!failed.cancelled)
                    t.errorMessage = failed.text;
                t.endTime = self->now();
            });
        done(R::left(failed.cancelled ? QStringLiteral("Upload cancelled") : failed.text));
    };
    // The pause lets the table show the task as loading before bytes move.
    // A cancel during it (or the service's disposal) ends the task at once.
    Timer *pause = _clock->createTimer(nullptr);
    // The timer is the connection's context, so the connection ends when the timer is deleted.
    QObject::connect(token.data(), &CancelToken::cancelled, pause, [pause, fail] {
        pause->stop();
        pause->deleteLater();
        fail({QString(), true});
    });
    QObject::connect(pause, &Timer::timeout, pause, [pause, self, taskId, token, files = task.localFiles, done, fail] {
        // From here the transfer answers a cancel; the pause, alive until its
        // deferred deletion, must not answer it as well.
        QObject::disconnect(token.data(), &CancelToken::cancelled, pause, nullptr);
        pause->deleteLater();
        // The repository is acquired only after the pause. A service that is gone by then counts
        // as unavailable.
        std::shared_ptr<StorageRepository> repo = self && self->_repository ? self->_repository() : nullptr;
        if (!repo)
            return fail({Translator::instance().t(u"errors.storageUnavailable"_s), false});
        QList<FilePart> parts;
        // Each picked file becomes one part with its path and name, in picked order.
        for (const PickedFile &file : files)
            parts.append({file.path, file.name});
        repo->addAttachments(
            token, parts,
            [self, taskId, token](qint64 sent, qint64 total) {
                // A non-positive total is skipped as unknown; for example, 300 sent of 1200 gives
                // progress 0.25.
                if (!self || total <= 0)
                    return;
                self->changeTask(taskId, token, [&](ItemStorageState &t) {
                    t.progress = double(sent) / double(total);
                    t.receivedBytes = sent;
                    t.totalBytes = total;
                });
            },
            [self, taskId, token, repo, done, fail](TransferResult<QList<AttachmentModel>> result) {
                // A failed transfer goes through `fail`, so cancels and errors end the same way as
                // during the pause.
                if (result.isLeft())
                    return fail(result.left());
                if (self)
                    self->changeTask(taskId, token, [ended = self->now()](ItemStorageState &t) {
                        t.status = ItemStorageTaskStatus::success;
                        t.progress = 1.0;
                        t.endTime = ended;
                    });
                done(R::right(result.right()));
            });
    });
    // `uploadFiles` returns at once; nothing is sent until the timer fires `uploadPauseMs` later.
    pause->start(uploadPauseMs);
}

void StorageService::downloadModel(const QString &directory, const QString &name, std::optional<QString> expectedSha1,
                                   std::optional<qint64> listedSize, std::function<void(Result<DownloadedModel>)> done)
{
    // The key is the target path, so the same name in two directories runs as two transfers.
    const QString key = directory + QLatin1Char('/') + name;
    // `value()` yields a null pointer for an unknown key. A running download of the same path
    // takes this caller as one more waiter; this happens before the limit check, so joining never
    // counts against the limit.
    if (const auto waiting = _modelWaiters.value(key)) {
        waiting->append(std::move(done));
        return;
    }
    ItemStorageState task = newTask(StorageMode::download);
    task.modelName = name;
    if (_state.isMaxConcurrentTasksReached())
        return done(failure<DownloadedModel>(maxReachedText));
    // After disposal no model download starts. The model repository is fetched anew on each call.
    StorageRepository *repo = !_disposed && _modelRepository ? _modelRepository() : nullptr;
    if (!repo)
        return done(failure<DownloadedModel>(QStringLiteral("Download failed: the storage service is not available.")));
    const QString id = task.uuid;
    const CancelTokenPtr token = task.cancelToken;
    addTask(task);
    task.status = ItemStorageTaskStatus::loading;
    updateTask(id, task);
    // The map and the completion callback share the waiter list, so it lives until the answer even
    // if the map entry is removed.
    auto waiters = std::make_shared<QList<std::function<void(Result<DownloadedModel>)>>>();
    waiters->append(std::move(done));
    _modelWaiters.insert(key, waiters);

    QPointer<StorageService> self(this);
    repo->downloadModel(
        token, name,
        [self, id, token](double progress, qint64 received, qint64 total) {
            if (!self)
                return;
            self->changeTask(id, token, [&](ItemStorageState &t) {
                t.progress = progress;
                // Each progress report also sets the status back to loading.
                t.status = ItemStorageTaskStatus::loading;
                t.receivedBytes = received;
                t.totalBytes = total;
            });
        },
        directory, std::move(expectedSha1), listedSize,
        [self, id, token, key, waiters](Result<DownloadedModel> result) {
            const QDateTime now = self ? self->now() : QDateTime();
            // The entry is removed only while it is still this download's list, so a later
            // download registered under the same key keeps its waiters.
            if (self && self->_modelWaiters.value(key) == waiters)
                self->_modelWaiters.remove(key);
            if (self)
                self->changeTask(id, token, [&](ItemStorageState &t) {
                    t.endTime = now;
                    // A success records the file path. A failure of any kind, a cancel included,
                    // goes to the error list.
                    if (result.isRight()) {
                        t.status = ItemStorageTaskStatus::success;
                        t.progress = 1.0;
                        t.downloadPath = result.right().path;
                    } else {
                        // A cancelled model download ends as a failure too,
                        // with the repository's "Download cancelled".
                        t.status = ItemStorageTaskStatus::error;
                        t.errorMessage = result.left();
                    }
                });
            // The callers hear the answer even when the service has gone.
            for (const auto &waiter : *waiters)
                waiter(result);
        });
}

void StorageService::getAvailableModels(std::function<void(Result<ModelListing>)> done)
{
    // The listing creates no task entry and is not counted against the limit.
    std::shared_ptr<StorageRepository> repo = _repository ? _repository() : nullptr;
    if (!repo)
        return done(failure<ModelListing>(Translator::instance().t(u"errors.storageUnavailable"_s)));
    // Held until the answer.
    repo->getAvailableModels([repo, done = std::move(done)](Result<ModelListing> result) { done(std::move(result)); });
}

void StorageService::getModelFromFileIfExists(const QString &name, std::function<void(Result<QString>)> done)
{
    const auto directory = ModelManagerService::getModelsDirectory();
    // A missing models folder fails before any file is touched. An unusable name gets the same
    // "not found" text as a missing file.
    if (directory.isLeft())
        return done(failure<QString>(FilePickerException{directory.left()}.toString()));
    if (ModelFileRules::nameProblem(name))
        return done(failure<QString>(FilePickerException{QStringLiteral("Model file not found")}.toString()));
    const QString path = directory.right() + QLatin1Char('/') + name;
    // The existence check answers later, with this service as the context of its callback.
    FileUploadHelper::fileExists(path, this, [path, done = std::move(done)](bool exists) {
        if (!exists)
            return done(failure<QString>(FilePickerException{QStringLiteral("Model file not found")}.toString()));
        done(success(path));
    });
}

void StorageService::removeTask(const QString &taskId)
{
    StorageManagerState next = _state;
    // Cancelling the token stops a running transfer. Its late reports then fail in `changeTask`,
    // because the entry is gone.
    if (const auto task = next.getTask(taskId); task && task->cancelToken)
        task->cancelToken->cancel(QStringLiteral("Task removed"));
    next.taskStates.remove(taskId);
    next.taskOrder.removeOne(taskId);
    removeEverywhere(next, taskId);
    // Published even when nothing changed: watchers get a new table.
    if (!_disposed) {
        // The state is assigned directly rather than through `publish`; the limit carried over
        // from `_state` stays as it was.
        _state = std::move(next);
        emit stateChanged();
    }
}

void StorageService::removeItem(const QString &taskId)
{
    // Unknown ids are ignored here with no notification, unlike in `removeTask`.
    if (_state.taskStates.contains(taskId))
        removeTask(taskId);
}

void StorageService::removeLocalFileFromTask(const QString &fileName, const QString &taskId)
{
    const auto found = _state.getTask(taskId);
    if (!found || found->localFiles.isEmpty())
        return;
    ItemStorageState task = *found;
    // Every file with that name is dropped, whatever its path.
    task.localFiles.removeIf([&](const PickedFile &file) { return file.name == fileName; });
    // A task left with no files is removed whole, which also cancels its token.
    if (task.localFiles.isEmpty())
        return removeTask(taskId);
    updateTask(taskId, task);
}

void StorageService::cancelAllActiveTasks()
{
    StorageManagerState next = _state;
    const QDateTime ended = now();
    // Only the table entries change here. The tokens are not cancelled, so the transfers keep
    // running unless the caller cancels them, as `onDispose` does.
    for (const ItemStorageState &task : _state.getTasksByStatus()) {
        ItemStorageState cancelled = task;
        cancelled.status = ItemStorageTaskStatus::cancelled;
        cancelled.endTime = ended;
        next.taskStates.insert(task.uuid, cancelled);
        removeEverywhere(next, task.uuid);
        next.cancelledTaskIds.append(task.uuid);
    }
    publish(std::move(next));
}

void StorageService::onDispose()
{
    qDebug().noquote() << "StorageService Dispose";
    // The list is taken before the entries are marked cancelled, so it holds the tasks as they
    // were while running.
    const QList<ItemStorageState> running = _state.getTasksByStatus();
    cancelAllActiveTasks();
    // The flag is set after the cancelling publish and before the tokens fire, so reports caused
    // by those cancels are dropped by `changeTask` and `publish`.
    _disposed = true;
    for (const ItemStorageState &task : running)
        if (task.cancelToken)
            task.cancelToken->cancel(QStringLiteral("Provider disposed"));
}

} // namespace exam
