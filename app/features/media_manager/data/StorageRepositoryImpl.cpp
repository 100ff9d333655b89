/*
 * Turns the storage API's raw HTTP results into the repository's results. Downloads and uploads
 * become TransferResults that keep a cancel apart from a failure. The model listing is read entry
 * by entry, keeping usable models and recording each rejected one with its reason. downloadModel
 * checks the name and the target path, then streams into a ModelFileSink bounded by the listed
 * size. At the end it finishes the sink, or discards it and words the failure, using the sink's
 * stop reason when the sink refused the answer.
 */
#include "features/media_manager/data/StorageRepositoryImpl.h"

#include "core/logging/Logger.h"
#include "features/media_manager/data/ModelFileRules.h"
#include "features/media_manager/data/ModelFileSink.h"
#include "features/media_manager/data/ModelTexts.h"
#include "shared/http/HttpReply.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

const QString cancelledText = QStringLiteral("Download cancelled");
const QString failedPrefix = QStringLiteral("Download failed: ");

// The failure of a transfer the sink stopped at one of its bounds, in the
// interface's language; empty for any other failure.
QString limitText(const ModelFileSink &sink, std::optional<qint64> listedSize)
{
    // A failure with Stop::None, such as a network error, gives an empty text, and the caller
    // falls back to the HTTP error.
    switch (sink.stop()) {
    case ModelFileSink::Stop::TooLarge:
        // With a listed size the message names that size; without one it names the sink's limit,
        // which is then the ceiling of 512 MB.
        if (listedSize)
            return ModelTexts::t(u"model_limits.larger_than_listed"_s, {ModelTexts::fileSize(*listedSize)});
        return ModelTexts::t(u"model_limits.larger_than_ceiling"_s, {ModelTexts::fileSize(sink.byteLimit())});
    case ModelFileSink::Stop::NoSpace:
        // The reserve is added to what was needed: 100 MiB needed is shown as "164.0 MB".
        return ModelTexts::t(u"model_limits.no_space"_s,
                             {ModelTexts::fileSize(sink.neededBytes() + ModelFileRules::diskReserve)});
    case ModelFileSink::Stop::None:
        break;
    }
    return {};
}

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
            // A cancel keeps the error text when there is one and sets the cancelled flag.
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
                            // Any result that was not cancelled, failed or not, goes through
                            // decodeList; its failure becomes a TransferResult with the flag
                            // false.
                            const auto list = HttpReply::decodeList<AttachmentModel>(result,
                                                                                     &AttachmentModel::fromJson);
                            done(list.isLeft() ? R::left({list.left().text(), false}) : R::right(list.right()));
                        });
}

void StorageRepositoryImpl::getAvailableModels(std::function<void(Result<ModelListing>)> done)
{
    // The cancelled flag is ignored: this call has no token.
    _api.getAvailableModels([done = std::move(done)](const HttpResult &result, bool) {
        done(HttpReply::toResult(HttpReply::decode<ModelListing>(result, [](const QJsonValue &value) {
            if (!value.isArray())
                return failure<ModelListing>(u"Expected a JSON list"_s);
            return success(readListing(value.toArray()));
        })));
    });
}

ModelListing StorageRepositoryImpl::readListing(const QJsonArray &list)
{
    ModelListing listing;
    QSet<QString> names;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue element = list.at(i);
        // The name is read before validation, so a rejected entry still carries it when it has
        // one; an element that is not an object gives an empty name.
        const QJsonValue listedName = element.toObject().value(u"name"_s);
        // Starts as InvalidValues; the later checks replace the reason when they fail.
        RejectedModel rejected{
            listedName.isString() ? listedName.toString() : QString(), RejectedModel::Reason::InvalidValues, {}};
        const Result<ModelInfoModel> read = element.isObject() ? ModelInfoModel::fromJson(element.toObject())
                                                               : failure<ModelInfoModel>(u"not an object"_s);
        if (read.isLeft()) {
            rejected.detail = read.left();
        } else if (const auto problem = ModelFileRules::nameProblem(read.right().name.value_or(QString()))) {
            rejected.reason = RejectedModel::Reason::UnusableName;
            rejected.detail = *problem;
        } else if (names.contains(*read.right().name)) {
            rejected.reason = RejectedModel::Reason::Duplicate;
            rejected.detail = u"the model name \"%1\" is listed more than once"_s.arg(*read.right().name);
        } else {
            names.insert(*read.right().name);
            listing.models.append(read.right());
            // Only accepted models skip the warning and the rejected list.
            continue;
        }
        logger().warning(u"Skipped entry %1 of the model list"_s.arg(i), rejected.detail);
        listing.rejected.append(std::move(rejected));
    }
    return listing;
}

void StorageRepositoryImpl::downloadModel(CancelTokenPtr token, const QString &name, ModelProgress onProgress,
                                          const QString &directory, std::optional<QString> expectedSha1,
                                          std::optional<qint64> listedSize,
                                          std::function<void(Result<DownloadedModel>)> done)
{
    // The name is checked here as well, whatever its source, before any path is built from it.
    if (const auto problem = ModelFileRules::nameProblem(name))
        return done(failure<DownloadedModel>(failedPrefix + *problem));
    const QString folder = QDir::cleanPath(QDir(directory).absolutePath());
    const QString target = folder + QLatin1Char('/') + name;
    // Both paths are absolute and cleaned, so any difference means the name would place the file
    // in another folder.
    if (QFileInfo(target).absolutePath() != folder)
        return done(failure<DownloadedModel>(failedPrefix + u"the model file would lie outside the models folder"_s));

    // The sink is held by the request and by the callback, which keeps it alive until the answer
    // ends.
    auto sink = std::make_shared<ModelFileSink>(target, token, std::move(onProgress),
                                                ModelFileRules::byteLimit(listedSize));
    _api.downloadModelStream(
        name, token, sink,
        [sink, token, expectedSha1, listedSize, done = std::move(done)](const HttpResult &result, bool cancelled) {
            // A token cancelled after the answer arrived also counts as a cancel, and the part
            // file is dropped.
            if (cancelled || (token && token->isCancelled())) {
                sink->discard();
                return done(failure<DownloadedModel>(cancelledText));
            }
            if (result.isLeft()) {
                sink->discard();
                // A refusal at the sink's bounds shows its own text instead of the HTTP error.
                if (const QString limit = limitText(*sink, listedSize); !limit.isEmpty())
                    return done(failure<DownloadedModel>(limit));
                return done(failure<DownloadedModel>(failedPrefix + result.left().text()));
            }
            // finish decides the rest: a placed file, a digest mismatch, or a write or rename
            // failure.
            done(sink->finish(expectedSha1));
        });
}

} // namespace exam
