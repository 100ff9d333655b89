#include "util/effects/PictureLoader.h"

#include <QCache>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QtConcurrent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Decoded pictures by address, weighed in kilobytes: 64 MB in all. A data:
// address holds its picture already, and would only double it as a key.
QCache<QUrl, QImage> &decodedPictures()
{
    // The cost unit is a kilobyte, so the limit is 65536; QCache drops the least recently used
    // pictures beyond it, and a picture costing more than the whole limit is not kept at all.
    static QCache<QUrl, QImage> pictures(qsizetype{64} * 1024);
    return pictures;
}

void keep(const QUrl &address, const QImage &picture)
{
    // A null picture is not kept, so a failed load is tried again next time. The cost is rounded
    // down to kilobytes but is at least 1; for example, a 100×100 ARGB32 picture of 40000 bytes
    // costs 39.
    if (!picture.isNull() && address.scheme() != u"data"_s)
        decodedPictures().insert(address, new QImage(picture),
                                 int(std::max<qsizetype>(1, picture.sizeInBytes() / 1024)));
}

} // namespace

PictureLoader::PictureLoader(QObject *parent)
    : QObject(parent)
{
}

void PictureLoader::load(QQmlEngine *engine, const QUrl &address, const QSize &requestedSize)
{
    // Cancelling first bumps the generation and drops the current reply, so nothing from an
    // earlier load can emit after this call.
    cancel();
    if (!engine || !address.isValid()) {
        emit finished({});
        return;
    }
    if (address.scheme() == u"image"_s) {
        loadFromProvider(engine, address, requestedSize);
        return;
    }
    // A cached picture is emitted before load() returns, so the caller must be connected to
    // finished() beforehand.
    if (const QImage *kept = decodedPictures().object(address)) {
        emit finished(*kept);
        return;
    }
    QNetworkAccessManager *network = engine->networkAccessManager();
    if (!network) {
        emit finished({});
        return;
    }
    _reply = network->get(QNetworkRequest(address));
    // The raw reply is captured so it can be compared with `_reply`. After cancel() or a newer
    // load the two differ, and the reply is freed without emitting.
    connect(_reply, &QNetworkReply::finished, this, [this, address, reply = _reply.data()] {
        reply->deleteLater();
        if (reply != _reply)
            return;
        _reply = nullptr;
        if (reply->error() != QNetworkReply::NoError) {
            emit finished({});
            return;
        }
        decode(address, reply->readAll());
    });
}

void PictureLoader::cancel()
{
    ++_generation;
    if (_reply) {
        // `_reply` is cleared before abort(), so the reply's finished handler, whenever it runs,
        // sees that the reply is no longer current.
        QNetworkReply *reply = _reply;
        _reply = nullptr;
        reply->abort();
    }
}

void PictureLoader::loadFromProvider(QQmlEngine *engine, const QUrl &address, const QSize &requestedSize)
{
    // Kept by address and the size asked for, as an Image keeps them: a
    // grid's tiles all show the same placeholder and would otherwise each
    // make the provider decode it again.
    QUrl key = address;
    key.setFragment(QStringLiteral("%1x%2").arg(requestedSize.width()).arg(requestedSize.height()));
    if (const QImage *kept = decodedPictures().object(key)) {
        emit finished(*kept);
        return;
    }
    // image://<provider>/<id>
    auto *provider = dynamic_cast<QQuickImageProvider *>(engine->imageProvider(address.host()));
    const QString id = address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    QImage picture;
    QSize size;
    // A missing provider, or one of another type, leaves `picture` null, so finished() reports a
    // failure.
    if (provider && provider->imageType() == QQmlImageProviderBase::Image)
        picture = provider->requestImage(id, &size, requestedSize);
    else if (provider && provider->imageType() == QQmlImageProviderBase::Pixmap)
        picture = provider->requestPixmap(id, &size, requestedSize).toImage();
    keep(key, picture);
    emit finished(picture);
}

void PictureLoader::decode(const QUrl &address, const QByteArray &bytes)
{
    auto *watcher = new QFutureWatcher<QImage>(this);
    // The generation is captured when decoding starts. If a newer load or a cancel() has run by
    // the time the decode ends, the picture is still cached but not emitted.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, address, generation = _generation] {
        watcher->deleteLater();
        const QImage picture = watcher->result();
        keep(address, picture);
        if (generation == _generation)
            emit finished(picture);
    });
    watcher->setFuture(QtConcurrent::run([bytes] { return QImage::fromData(bytes); }));
}

} // namespace exam
