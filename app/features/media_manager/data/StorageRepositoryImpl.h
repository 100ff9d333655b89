#pragma once

#include "features/media_manager/data/StorageApi.h"
#include "features/media_manager/domain/StorageRepository.h"

namespace exam {

class StorageRepositoryImpl : public StorageRepository
{
    Q_OBJECT
public:
    explicit StorageRepositoryImpl(HttpClient *client, QObject *parent = nullptr);

    void downloadFile(qint64 fileId, CancelTokenPtr token, Progress onReceiveProgress,
                      std::function<void(TransferResult<QByteArray>)> done) override;
    void addAttachments(CancelTokenPtr token, QList<FilePart> parts, Progress onSendProgress,
                        std::function<void(TransferResult<QList<AttachmentModel>>)> done) override;
    void getAvailableModels(std::function<void(Result<QList<ModelInfoModel>>)> done) override;
    void downloadModel(CancelTokenPtr token, const QString &name, ModelProgress onProgress, const QString &directory,
                       std::optional<QString> expectedSha1, std::function<void(Result<DownloadedModel>)> done) override;

    // Why a model name from the service cannot be used as a file name in
    // the models folder, or nothing when it can: only letters, digits, ".",
    // "_" and "-", not empty, no "..".
    static std::optional<QString> modelNameProblem(const QString &name);

private:
    StorageApi _api;
};

} // namespace exam
