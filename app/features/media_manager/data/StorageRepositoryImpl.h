#pragma once

#include "features/media_manager/domain/StorageRepository.h"
#include "shared/http/HttpClient.h"

#include <QPointer>

namespace exam {

class StorageRepositoryImpl : public StorageRepository
{
    Q_OBJECT
public:
    explicit StorageRepositoryImpl(HttpClient *client, QObject *parent = nullptr);

    void downloadFile(qint64 fileId, QObject *context, Done<QByteArray> done) override;
    QUrl downloadUrl(qint64 fileId) const override;

    static QString downloadPath(qint64 fileId) { return QStringLiteral("/storage/download/%1").arg(fileId); }

private:
    QPointer<HttpClient> _client;
};

} // namespace exam
