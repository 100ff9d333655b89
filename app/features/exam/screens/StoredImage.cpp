/*
 * Turns an attachment id into a local image URL. Each new id cancels the previous request, clears
 * the previous file and downloads into a fresh StoredImageFile. On a successful reply, the file's
 * path becomes source; otherwise failed is set.
 */
#include "features/exam/screens/StoredImage.h"

#include "features/exam/screens/StoredImageFile.h"
#include "shared/http/HttpProviders.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace exam {

StoredImage::StoredImage(QObject *parent)
    : QObject(parent)
{
}

void StoredImage::setAttachmentId(const QString &id)
{
    // The same id neither refetches nor clears the current picture.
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
    _file.reset();
    _failed = false;
    // Only plain identifiers reach the path.
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_-]+$"));
    ProviderContainer *container = ProviderContainer::current();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // An empty id leaves the image empty but not failed. A non-plain id, no container or no cache
    // folder marks it failed.
    if (_attachmentId.isEmpty() || !plainId.match(_attachmentId).hasMatch() || !container || cache.isEmpty()) {
        _loading = false;
        _failed = !_attachmentId.isEmpty();
        emit changed();
        return;
    }
    // The HTTP subscription is made once and reused for later ids.
    if (!_http.isActive())
        _http = container->watch(httpProvider);
    _loading = true;
    emit changed();
    _request = new QObject(this);
    HttpRequest request;
    request.path = QStringLiteral("/storage/download/") + _attachmentId;
    request.limits = HttpLimits::storedFile();
    _file = std::make_shared<StoredImageFile>(cache + QStringLiteral("/pictures"));
    request.sink = _file;
    _http.get<HttpClient>()->send(request, _request, [this](const HttpResult &result) {
        _request->deleteLater();
        _request = nullptr;
        _loading = false;
        // close() returns empty when nothing was written, so an empty body also counts as a
        // failure.
        const QString path = result.isRight() ? _file->close() : QString();
        if (!path.isEmpty()) {
            _source = QUrl::fromLocalFile(path);
        } else {
            _file.reset();
            _failed = true;
        }
        emit changed();
    });
}

} // namespace exam
