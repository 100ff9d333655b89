#include "features/media_manager/domain/ModelManagerService.h"

#include "features/media_manager/data/StorageRepositoryImpl.h"
#include "features/media_manager/domain/StorageService.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

namespace exam {

const Provider<ModelManagerService> modelManagerServiceProvider{
    "modelManagerServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // Watching keeps the transfer table alive while the manager is used.
        ref.watch(storageServiceProvider);
        return new ModelManagerService(&ref.container());
    }};

ModelManagerService::ModelManagerService(ProviderContainer *container, QObject *parent)
    : QObject(parent)
    , _container(container)
{
}

Result<QString> ModelManagerService::getModelsDirectory()
{
    const auto prepare = [](const QString &base) -> std::optional<QString> {
        if (base.isEmpty())
            return std::nullopt;
        const QString path = QDir::cleanPath(QDir(base).absolutePath()) + QStringLiteral("/models");
        if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
            return std::nullopt;
        return path;
    };
    if (auto path = prepare(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)))
        return success(*path);
    if (auto path = prepare(QDir::currentPath()))
        return success(*path);
    return failure<QString>(QStringLiteral("The models folder could not be created."));
}

QString ModelManagerService::calculateFileSha1Stream(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

void ModelManagerService::verifyModel(const QString &expectedSha1, const QString &fileName,
                                      std::function<void(ModelVerificationResult)> done)
{
    const auto directory = getModelsDirectory();
    if (directory.isLeft() || StorageRepositoryImpl::modelNameProblem(fileName))
        return done({});
    const QString path = directory.right() + QLatin1Char('/') + fileName;
    const QString expected = expectedSha1.toLower();
    QPointer<ModelManagerService> self(this);
    QThreadPool::globalInstance()->start([self, path, expected, done = std::move(done)] {
        const QString digest = QFileInfo(path).isFile() ? calculateFileSha1Stream(path) : QString();
        const ModelVerificationResult result{!digest.isEmpty(), !digest.isEmpty() && digest == expected};
        // Back on the UI thread; nothing is answered once the manager is gone.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, done, result] {
            if (self)
                done(result);
        }, Qt::QueuedConnection);
    });
}

void ModelManagerService::downloadAndVerifyModelWithStreaming(const ModelInfoModel &model,
                                                              std::function<void(Result<bool>)> done)
{
    const QString name = model.name.value_or(QString());
    // A listing without a digest is the service's data error: the file could
    // never be verified, so it is not downloaded at all.
    if (!model.sha1 || model.sha1->isEmpty())
        return done(failure<bool>(QStringLiteral("The service listed the model \"%1\" without a SHA-1 digest.").arg(name)));
    const auto directory = getModelsDirectory();
    if (directory.isLeft())
        return done(failure<bool>(QStringLiteral("Download failed: ") + directory.left()));
    if (!_storage.isActive() && _container)
        _storage = _container->watch(storageServiceProvider);
    auto *storage = _storage.get<StorageService>();
    if (!storage)
        return done(failure<bool>(QStringLiteral("Download failed: the transfer table is not available.")));
    const QString expected = *model.sha1;
    storage->downloadModel(directory.right(), name, expected, [expected, done = std::move(done)](Result<DownloadedModel> result) {
        if (result.isLeft())
            return done(failure<bool>(result.left()));
        if (!result.right().placed)
            return done(failure<bool>(QStringLiteral("SHA1 verification failed. Expected: %1, Got: %2")
                                          .arg(expected, result.right().sha1)));
        done(success(true));
    });
}

} // namespace exam
