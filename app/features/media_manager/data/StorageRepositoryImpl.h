/*
 * Implements StorageRepository by passing each request to a StorageApi built from the given
 * HttpClient. Each of the four transfer operations overrides the interface and answers through its
 * done callback. readListing is static, so a model list can be split into usable and rejected
 * entries without an instance.
 */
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
    void getAvailableModels(std::function<void(Result<ModelListing>)> done) override;
    void downloadModel(CancelTokenPtr token, const QString &name, ModelProgress onProgress, const QString &directory,
                       std::optional<QString> expectedSha1, std::optional<qint64> listedSize,
                       std::function<void(Result<DownloadedModel>)> done) override;

    // The usable entries of a model list and the ones left out (each logged).
    static ModelListing readListing(const QJsonArray &list);

private:
    // Held by value, so the API lives exactly as long as this repository and needs no separate
    // cleanup.
    StorageApi _api;
};

} // namespace exam
