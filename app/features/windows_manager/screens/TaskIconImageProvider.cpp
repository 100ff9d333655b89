#include "features/windows_manager/screens/TaskIconImageProvider.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QImageReader>
#include <QMutex>

namespace exam {

namespace {

// Room for a few hundred decoded 32 x 32 icons (4 KiB each).
constexpr qsizetype kStoreBytes = qsizetype{2} * 1024 * 1024;

struct IconStore
{
    QMutex mutex;
    // By the digest of the file bytes; a null image for bytes that do not
    // decode, so that they are not tried again.
    QCache<QString, QImage> icons{kStoreBytes};
};

IconStore &store()
{
    static IconStore icons;
    return icons;
}

QImage decode(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    return reader.read();
}

} // namespace

TaskIconImageProvider::TaskIconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString TaskIconImageProvider::source(const QByteArray &iconFile)
{
    if (iconFile.isEmpty())
        return {};
    const QString id = QString::fromLatin1(QCryptographicHash::hash(iconFile, QCryptographicHash::Sha1).toHex());
    IconStore &icons = store();
    const QMutexLocker lock(&icons.mutex);
    const QImage *known = icons.icons.object(id);
    bool decodes = known && !known->isNull();
    if (!known) {
        // Decoded once per distinct icon, here rather than in the view, so
        // that an icon that does not decode gets the generic one instead of
        // a failed image.
        auto *image = new QImage(decode(iconFile));
        decodes = !image->isNull();
        icons.icons.insert(id, image, std::max<qsizetype>(1, image->sizeInBytes()));
    }
    return decodes ? QStringLiteral("image://") + providerId + QLatin1Char('/') + id : QString();
}

QImage TaskIconImageProvider::image(const QString &id)
{
    IconStore &icons = store();
    const QMutexLocker lock(&icons.mutex);
    const QImage *found = icons.icons.object(id);
    return found ? *found : QImage();
}

QImage TaskIconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage icon = image(id);
    // An icon pushed out of the store meanwhile: a transparent one rather
    // than a failed image.
    if (icon.isNull()) {
        icon = QImage(requestedSize.isValid() ? requestedSize : QSize(1, 1), QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
    } else if (requestedSize.isValid()) {
        icon = icon.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (size)
        *size = icon.size();
    return icon;
}

} // namespace exam
