/*
 * Manages the models folder and the model files in it. getModelsDirectory finds or creates the
 * folder, and verifyModel hashes one file there off the UI thread and compares it with the
 * expected digest. downloadAndVerifyModelWithStreaming hands the transfer to StorageService and
 * turns its DownloadedModel into true or a failure text. Both operations look up the folder again
 * on every call.
 */
#include "features/media_manager/domain/ModelManagerService.h"

#include "core/localization/Translator.h"
#include "core/threads/Background.h"
#include "features/media_manager/data/ModelFileRules.h"
#include "features/media_manager/data/Sha1Stream.h"
#include "features/media_manager/domain/StorageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace exam {

ModelManagerService::ModelManagerService(StorageService *storage, QObject *parent)
    : QObject(parent)
    , _storage(storage)
{
}

Result<QString> ModelManagerService::getModelsDirectory()
{
    // Yields the absolute, cleaned "<base>/models" path, or nothing when the base is empty or the
    // folder cannot be made. mkpath also succeeds when the folder already exists, and isDir
    // confirms the path really is a folder.
    const auto prepare = [](const QString &base) -> std::optional<QString> {
        if (base.isEmpty())
            return std::nullopt;
        const QString path = QDir::cleanPath(QDir(base).absolutePath()) + QStringLiteral("/models");
        if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
            return std::nullopt;
        return path;
    };
    // The documents folder is tried first and the current working folder second, so the models go
    // to the working folder only when the documents folder is unusable.
    if (auto path = prepare(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)))
        return success(*path);
    if (auto path = prepare(QDir::currentPath()))
        return success(*path);
    return failure<QString>(Translator::instance().t(u"errors.modelsFolder"_s));
}

QString ModelManagerService::calculateFileSha1Stream(const QString &path)
{
    return Sha1Stream::ofFile(path);
}

void ModelManagerService::verifyModel(const QString &expectedSha1, const QString &fileName,
                                      std::function<void(ModelVerificationResult)> done)
{
    const auto directory = getModelsDirectory();
    // A missing folder or a name that ModelFileRules rejects answers at once with the default
    // result (exists and isValid both false), and no hashing is started.
    if (directory.isLeft() || ModelFileRules::nameProblem(fileName))
        return done({});
    const QString path = directory.right() + QLatin1Char('/') + fileName;
    // Lowered because calculateFileSha1Stream yields lower-case hex. For example, an expected
    // "AB12…" then matches a computed "ab12…".
    const QString expected = expectedSha1.toLower();
    // Nothing is answered once the manager is gone.
    runInBackground(
        this,
        [path, expected] {
            // A missing or unreadable file gives an empty digest, which reports the file as not
            // existing, so it can never be valid.
            const QString digest = QFileInfo(path).isFile() ? calculateFileSha1Stream(path) : QString();
            return ModelVerificationResult{!digest.isEmpty(), !digest.isEmpty() && digest == expected};
        },
        std::move(done));
}

void ModelManagerService::downloadAndVerifyModelWithStreaming(const ModelInfoModel &model,
                                                              std::function<void(Result<bool>)> done)
{
    const QString name = model.name.value_or(QString());
    const auto directory = getModelsDirectory();
    if (directory.isLeft())
        return done(failure<bool>(QStringLiteral("Download failed: ") + directory.left()));
    // _storage is a QPointer and becomes null once the StorageService is destroyed. It is copied
    // to a plain pointer and checked before use.
    StorageService *storage = _storage;
    if (!storage)
        return done(failure<bool>(QStringLiteral("Download failed: the transfer table is not available.")));
    // A model listed without a digest can never match: it is downloaded,
    // found wrong and removed again.
    const QString expected = model.sha1.value_or(QStringLiteral("null"));
    storage->downloadModel(directory.right(), name, model.sha1.value_or(QString()), model.size,
                           [expected, done = std::move(done)](Result<DownloadedModel> result) {
                               if (result.isLeft())
                                   return done(failure<bool>(result.left()));
                               // A digest mismatch reaches here as a result that is not placed,
                               // not as a failure, and is reported with the expected digest (or
                               // "null") beside the one that arrived.
                               if (!result.right().placed)
                                   return done(
                                       failure<bool>(QStringLiteral("SHA1 verification failed. Expected: %1, Got: %2")
                                                         .arg(expected, result.right().sha1)));
                               done(success(true));
                           });
}

} // namespace exam
