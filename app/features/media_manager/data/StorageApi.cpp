/*
 * Builds the requests of the storage endpoints and sends them through the HttpClient. Every call
 * goes through run, whose guard lets each callback fire at most once, whether the request ends,
 * its token is cancelled first or the client is gone. Stored files come back in the result body,
 * model files stream into a sink the caller gives, and uploads build a multipart body from files
 * on disk.
 */
#include "features/media_manager/data/StorageApi.h"

#include "core/localization/Translator.h"
#include "features/media_manager/domain/StorageRepository.h"
#include "shared/http/HttpBodySink.h"
#include "shared/http/HttpClient.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

HttpResult cancelledResult()
{
    // A cancellation is an error result of kind Cancel; the caller sets the cancelled flag beside
    // it.
    return HttpResult::left(HttpError::of(HttpError::Kind::Cancel));
}

QByteArray quotedFileName(const QString &name)
{
    QByteArray encoded = name.toUtf8();
    // Quote, CR and LF are percent-encoded so the name cannot close the quoted filename or break
    // the header line: a"b.txt becomes a%22b.txt.
    encoded.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return encoded;
}

} // namespace

StorageApi::StorageApi(HttpClient *client)
    : _client(client)
{
}

void StorageApi::run(HttpRequest request, CancelTokenPtr token, Done done)
{
    // The call's own context: destroying it cancels the request, so a
    // cancelled token answers at once and the request goes with the context.
    auto *context = new QObject;
    // Shared by the token's slot and the client's callback: whichever comes first answers, and the
    // other is ignored.
    auto finished = std::make_shared<bool>(false);
    auto finish = [context, finished, done = std::move(done)](const HttpResult &result, bool cancelled) {
        if (*finished)
            return;
        *finished = true;
        // deleteLater rather than delete, because finish can run from a slot connected through
        // this same context.
        context->deleteLater();
        done(result, cancelled);
    };
    // An already-cancelled token answers before anything is sent.
    if (token && token->isCancelled()) {
        finish(cancelledResult(), true);
        return;
    }
    // _client is a QPointer, so a destroyed client reads as null here.
    if (!_client) {
        finish(HttpResult::left(HttpError::unknown(Translator::instance().t(u"errors.httpClientGone"_s))), false);
        return;
    }
    if (token)
        QObject::connect(token.data(), &CancelToken::cancelled, context, [finish] { finish(cancelledResult(), true); });
    _client->send(std::move(request), context, [finish, token = std::move(token)](const HttpResult &result) {
        // Cancelled either when the token was cancelled or when the client itself reports a
        // cancel.
        const bool cancelled = (token && token->isCancelled())
                               || (result.isLeft() && result.left().kind == HttpError::Kind::Cancel);
        finish(result, cancelled);
    });
}

QString StorageApi::downloadFilePath(qint64 id)
{
    return QStringLiteral("/storage/download/%1").arg(id);
}

void StorageApi::downloadFile(qint64 id, CancelTokenPtr token, Progress onReceiveProgress, Done done)
{
    HttpRequest request;
    request.path = downloadFilePath(id);
    request.onReceiveProgress = std::move(onReceiveProgress);
    request.limits = HttpLimits::storedFile();
    run(std::move(request), std::move(token), std::move(done));
}

void StorageApi::downloadModelStream(const QString &name, CancelTokenPtr token, std::shared_ptr<HttpBodySink> sink,
                                     Done done)
{
    HttpRequest request;
    // The name is percent-encoded as a whole, so a "/" in it would stay within one path segment.
    request.path = QStringLiteral("/storage/models/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    request.setHeader("accept", "application/octet-stream");
    request.setHeader("x-lang", "en");
    request.sink = std::move(sink);
    request.limits = HttpLimits::modelStream();
    run(std::move(request), std::move(token), std::move(done));
}

void StorageApi::getAvailableModels(Done done)
{
    HttpRequest request;
    request.path = QStringLiteral("/storage/models");
    request.setHeader("accept", "*/*");
    request.limits = HttpLimits::recordList();
    request.setHeader("x-lang", "en");
    // No token, so the listing cannot be cancelled.
    run(std::move(request), {}, std::move(done));
}

void StorageApi::addAttachments(CancelTokenPtr token, const QList<FilePart> &parts, const QString &propertyType,
                                Progress onSendProgress, Done done)
{
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/storage/add-attachments");
    request.onSendProgress = std::move(onSendProgress);
    request.limits = HttpLimits::upload();
    // Built for every sending, files read from disk as the body goes out.
    request.multipart = [parts, propertyType](QString *error) -> QHttpMultiPart * {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const FilePart &part : parts) {
            // Each file is a child of the multipart, so deleting the multipart also frees every
            // file opened so far.
            auto *file = new QFile(part.path, multipart);
            if (!file->open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("The file %1 could not be read: %2").arg(part.fileName, file->errorString());
                // The first unreadable file drops the whole body and hands its reason back through
                // `error`.
                delete multipart;
                return nullptr;
            }
            QHttpPart filePart;
            filePart.setRawHeader("Content-Disposition",
                                  R"(form-data; name="files"; filename=")" + quotedFileName(part.fileName) + '"');
            filePart.setBodyDevice(file);
            multipart->append(filePart);
        }
        QHttpPart field;
        field.setRawHeader("Content-Disposition", R"(form-data; name="propertyType")");
        field.setBody(propertyType.toUtf8());
        multipart->append(field);
        return multipart;
    };
    run(std::move(request), std::move(token), std::move(done));
}

} // namespace exam
