#include "util/effects/RoundedPicture.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace exam {

namespace {

// The centred part of `picture` with the aspect ratio of `size`.
QRect coveringPart(const QSize &picture, const QSize &size)
{
    const double scale = std::max(double(size.width()) / picture.width(), double(size.height()) / picture.height());
    const int width = std::min(picture.width(), int(std::lround(size.width() / scale)));
    const int height = std::min(picture.height(), int(std::lround(size.height() / scale)));
    return {(picture.width() - width) / 2, (picture.height() - height) / 2, std::max(1, width), std::max(1, height)};
}

// Rounded pictures by the picture's cache key, size and radius, weighed in
// kilobytes: 16 MB in all, some thousands of tiles' pictures.
QCache<QString, QImage> &roundedPictures()
{
    static QCache<QString, QImage> pictures(qsizetype{16} * 1024);
    return pictures;
}

} // namespace

QImage RoundedPicture::shared(const QImage &picture, const QSize &size, double radius)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    const QString key = QStringLiteral("%1 %2x%3 %4")
                            .arg(picture.cacheKey())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius, 0, 'g', 17);
    if (const QImage *kept = roundedPictures().object(key))
        return *kept;
    QImage rounded = cropAndRound(picture, size, radius);
    roundedPictures().insert(key, new QImage(rounded), int(std::max<qsizetype>(1, rounded.sizeInBytes() / 1024)));
    return rounded;
}

QImage RoundedPicture::cropAndRound(const QImage &picture, const QSize &size, double radius)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    // Scaled first, smoothly: a brush samples its texture without averaging,
    // which would alias a large photo drawn small.
    QImage covering = picture.copy(coveringPart(picture.size(), size))
                          .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double cornerRadius = std::clamp(radius, 0.0, std::min(size.width(), size.height()) / 2.0);
    if (cornerRadius <= 0)
        return covering;

    QImage rounded(size, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    // A filled path has antialiased edges; a clip path would not.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(covering);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), cornerRadius, cornerRadius);
    painter.drawPath(shape);
    return rounded;
}

} // namespace exam
