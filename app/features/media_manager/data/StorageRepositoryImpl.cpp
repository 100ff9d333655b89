#include "features/media_manager/data/StorageRepositoryImpl.h"

#include "features/media_manager/data/ModelFileSink.h"
#include "shared/http/HttpReply.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace exam {

namespace {

const QString cancelledText = QStringLiteral("Download cancelled");
const QString failedPrefix = QStringLiteral("Download failed: ");

} // namespace

StorageRepositoryImpl::StorageRepositoryImpl(HttpClient *client, QObject *parent)
    : StorageRepository(parent)
    , _api(client)
{
}

void StorageRepositoryImpl::downloadFile(qint64 fileId, CancelTokenPtr token, Progress onReceiveProgress,
                                         std::function<void(TransferResult<QByteArray>)> done)
{
    _api.downloadFile(
        fileId, std::move(token), std::move(onReceiveProgress),
        [done = std::move(done)](const HttpResult &result, bool cancelled) {
            if (cancelled)
                done(TransferResult<QByteArray>::left({result.isLeft() ? result.left().text() : QString(), true}));
            else if (result.isLeft())
                done(TransferResult<QByteArray>::left({result.left().text(), false}));
            else
                done(TransferResult<QByteArray>::right(result.right().body));
        });
}

void StorageRepositoryImpl::addAttachments(CancelTokenPtr token, QList<FilePart> parts, Progress onSendProgress,
                                           std::function<void(TransferResult<QList<AttachmentModel>>)> done)
{
    using R = TransferResult<QList<AttachmentModel>>;
    _api.addAttachments(std::move(token), parts, QStringLiteral("default"), std::move(onSendProgress),
                        [done = std::move(done)](const HttpResult &result, bool cancelled) {
                            if (cancelled)
                                return done(R::left({result.isLeft() ? result.left().text() : QString(), true}));
                            const auto list = HttpReply::decodeList<AttachmentModel>(result,
                                                                                     &AttachmentModel::fromJson);
                            done(list.isLeft() ? R::left({list.left().text(), false}) : R::right(list.right()));
                        });
}

void StorageRepositoryImpl::getAvailableModels(std::function<void(Result<QList<ModelInfoModel>>)> done)
{
    _api.getAvailableModels([done = std::move(done)](const HttpResult &result, bool) {
        done(HttpReply::toResult(HttpReply::decodeList<ModelInfoModel>(result, &ModelInfoModel::fromJson)));
    });
}

std::optional<QString> StorageRepositoryImpl::modelNameProblem(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (name.isEmpty())
        return QStringLiteral("the service listed a model without a file name");
    if (!plain.match(name).hasMatch() || name.contains(QLatin1String("..")))
        return QStringLiteral("the model name \"%1\" is not a plain file name").arg(name);
    return std::nullopt;
}

void StorageRepositoryImpl::downloadModel(CancelTokenPtr token, const QString &name, ModelProgress onProgress,
                                          const QString &directory, std::optional<QString> expectedSha1,
                                          std::function<void(Result<DownloadedModel>)> done)
{
    if (const auto problem = modelNameProblem(name))
        return done(failure<DownloadedModel>(failedPrefix + *problem));
    const QString folder = QDir::cleanPath(QDir(directory).absolutePath());
    const QString target = folder + QLatin1Char('/') + name;
    if (QFileInfo(target).absolutePath() != folder)
        return done(failure<DownloadedModel>(failedPrefix
                                             + QStringLiteral("the model file would lie outside the models folder")));

    auto sink = std::make_shared<ModelFileSink>(target, token, std::move(onProgress));
    _api.downloadModelStream(
        name, token, sink,
        [sink, token, expectedSha1, done = std::move(done)](const HttpResult &result, bool cancelled) {
            if (cancelled || (token && token->isCancelled())) {
                sink->discard();
                return done(failure<DownloadedModel>(cancelledText));
            }
            if (result.isLeft()) {
                sink->discard();
                return done(failure<DownloadedModel>(failedPrefix + result.left().text()));
            }
            done(sink->finish(expectedSha1));
        });
}

} // namespace exam
