#pragma once

#include "core/either/Either.h"
#include "features/media_manager/data/models/ModelInfoModel.h"
#include "features/media_manager/domain/ModelVerificationResult.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace exam {

class StorageService;

// Keeps the model files in one models folder: where it is, whether a file
// there has the digest the service gives for it, and downloading a file
// through the transfer table with its digest checked as it streams in.
class ModelManagerService : public QObject
{
    Q_OBJECT
public:
    explicit ModelManagerService(StorageService *storage, QObject *parent = nullptr);

    // "models" under the documents folder, or under the current working
    // folder when the documents folder cannot be used; created if missing.
    static Result<QString> getModelsDirectory();

    // Hashes the file off the UI thread, in chunks.
    void verifyModel(const QString &expectedSha1, const QString &fileName,
                     std::function<void(ModelVerificationResult)> done);
    // True once the file is in place with the expected digest. A file whose
    // digest does not match is never left in the models folder.
    void downloadAndVerifyModelWithStreaming(const ModelInfoModel &model, std::function<void(Result<bool>)> done);

    // Lower-case hexadecimal SHA-1 of a file, read in chunks; empty when the
    // file cannot be read.
    static QString calculateFileSha1Stream(const QString &path);

private:
    QPointer<StorageService> _storage;
};

} // namespace exam
