#pragma once

#include "core/either/Either.h"
#include "core/helpers/FilePicker.h"
#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "features/media_manager/domain/StorageManagerState.h"
#include "features/media_manager/domain/StorageRepository.h"

#include <QFile>
#include <QPointer>

#include <memory>

namespace exam {

class Clock;

// Runs every file transfer of the application and keeps the table of them:
// downloads of stored files, model downloads into the models folder and
// uploads of picked files. At most three transfers run at once; a refused
// one changes nothing and is not queued.
class StorageService : public Notifier
{
    Q_OBJECT
public:
    static inline const QString maxReachedText = QStringLiteral("Maximum concurrent tasks reached");
    // How long an upload shows as loading before its bytes move.
    static constexpr int uploadPauseMs = 1000;

    // `repository` is obtained per call and held until the call answers.
    // `modelRepository` is the one model downloads use: from the first of
    // them on the service depends on the repository, so that a new one (a
    // new HTTP client) rebuilds the service with an empty table.
    StorageService(Acquire<StorageRepository> repository, std::function<StorageRepository *()> modelRepository,
                   Clock *clock, QObject *parent = nullptr);
    ~StorageService() override;

    const StorageManagerState &state() const { return _state; }

    void downloadFile(qint64 fileId, std::function<void(Result<QByteArray>)> done);
    // Opens the picker; the id of a new upload task, or nothing.
    void pickFiles(FilePicker &picker, std::function<void(std::optional<QString>)> done);
    void uploadFiles(const QString &taskId, const std::function<void(Result<QList<AttachmentModel>>)> &done);
    // Downloads `name` into `directory`. With `expectedSha1` the file is put
    // in place only when its digest matches; `listedSize` bounds the
    // transfer (StorageRepository::downloadModel). A download of a name that
    // is already running is joined: no second transfer, the same answer.
    void downloadModel(const QString &directory, const QString &name, std::optional<QString> expectedSha1,
                       std::optional<qint64> listedSize, std::function<void(Result<DownloadedModel>)> done);
    // The usable entries of the model list, and those left out.
    void getAvailableModels(std::function<void(Result<ModelListing>)> done);
    // The model file by name in the models folder, or a FilePickerException
    // text ("FilePickerException: Model file not found").
    void getModelFromFileIfExists(const QString &name, std::function<void(Result<QString>)> done);

    void removeTask(const QString &taskId);
    void removeItem(const QString &taskId);
    void removeLocalFileFromTask(const QString &fileName, const QString &taskId);

    void onDispose() override;

private:
    void publish(StorageManagerState next);
    void addTask(const ItemStorageState &task);
    void updateTask(const QString &taskId, const ItemStorageState &task);
    // Changes the task's current entry, if the task still runs under `token`
    // in this table: late reports of a removed or restarted task are dropped.
    void changeTask(const QString &taskId, const CancelTokenPtr &token,
                    const std::function<void(ItemStorageState &)> &change);
    ItemStorageState newTask(StorageMode mode) const;
    void cancelAllActiveTasks();
    QDateTime now() const;

    Acquire<StorageRepository> _repository;
    std::function<StorageRepository *()> _modelRepository;
    QPointer<Clock> _clock;
    StorageManagerState _state;
    bool _disposed = false;
    // Running model downloads by target path, with the callers waiting on each.
    QHash<QString, std::shared_ptr<QList<std::function<void(Result<DownloadedModel>)>>>> _modelWaiters;
};

} // namespace exam
