#pragma once

#include "core/either/Either.h"
#include "core/providers/Provider.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

namespace exam {

// Stored files of the exam service.
class StorageRepository : public QObject
{
    Q_OBJECT
public:
    template<typename T>
    using Done = std::function<void(Result<T>)>;
    using QObject::QObject;

    // The stored file's bytes, read whole, or the error's text.
    virtual void downloadFile(qint64 fileId, QObject *context, Done<QByteArray> done) = 0;
    // Where a stored file is downloaded from, for messages and images.
    virtual QUrl downloadUrl(qint64 fileId) const = 0;
};

extern const Provider<StorageRepository> storageRepositoryProvider;

} // namespace exam
