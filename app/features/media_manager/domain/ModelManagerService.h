#pragma once

#include "core/either/Either.h"
#include "core/providers/ProviderContainer.h"
#include "features/media_manager/data/models/ModelInfoModel.h"
#include "features/media_manager/domain/ModelVerificationResult.h"

#include <QObject>

#include <functional>

namespace exam {

// Keeps the model files in one models folder: where it is, whether a file
// there has the digest the service gives for it, and downloading a file
// through the transfer table with its digest checked as it streams in.
class ModelManagerService : public QObject
{
    Q_OBJECT
public:
    explicit ModelManagerService(ProviderContainer *container, QObject *parent = nullptr);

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
    ProviderContainer *_container;
    ProviderSubscription _storage;
};

extern const Provider<ModelManagerService> modelManagerServiceProvider;

} // namespace exam
