#include "features/exam/screens/StoredImage.h"

#include "shared/http/HttpProviders.h"

#include <QMimeDatabase>
#include <QRegularExpression>

namespace exam {

StoredImage::StoredImage(QObject *parent)
    : QObject(parent)
{
}

void StoredImage::setAttachmentId(const QString &id)
{
    if (id == _attachmentId)
        return;
    _attachmentId = id;
    fetch();
}

void StoredImage::fetch()
{
    delete _request; // cancels the request for the previous id
    _request = nullptr;
    _source.clear();
    _failed = false;
    // Only plain identifiers reach the path.
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_-]+$"));
    ProviderContainer *container = ProviderContainer::current();
    if (_attachmentId.isEmpty() || !plainId.match(_attachmentId).hasMatch() || !container) {
        _loading = false;
        _failed = !_attachmentId.isEmpty();
        emit changed();
        return;
    }
    if (!_http.isActive())
        _http = container->watch(httpProvider);
    _loading = true;
    emit changed();
    _request = new QObject(this);
    HttpRequest request;
    request.path = QStringLiteral("/storage/download/") + _attachmentId;
    request.limits = HttpLimits::storedFile();
    _http.get<HttpClient>()->send(request, _request, [this](const HttpResult &result) {
        _request->deleteLater();
        _request = nullptr;
        _loading = false;
        if (result.isRight() && !result.right().body.isEmpty()) {
            const QByteArray body = result.right().body;
            const QString mime = QMimeDatabase().mimeTypeForData(body).name();
            _source = QUrl(QStringLiteral("data:%1;base64,").arg(mime) + QString::fromLatin1(body.toBase64()));
        } else {
            _failed = true;
        }
        emit changed();
    });
}

} // namespace exam
