/*
 * Decodes each picture, draws it scaled into its own square tile on a black canvas and encodes the
 * result as JPEG; a canvas that cannot be made or a JPEG that cannot be written is logged and
 * gives nothing.
 */
#include "features/environment/domain/RoomImageGrid.h"

#include "core/logging/Logger.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace exam {

std::optional<QByteArray> RoomImageGrid::stitch(int rows, const QList<QByteArray> &images, int columns)
{
    if (images.isEmpty() || rows <= 0 || columns <= 0)
        return std::nullopt;
    QImage canvas(columns * tileSize, rows * tileSize, QImage::Format_RGB32);
    if (canvas.isNull()) {
        logger().error(u"Error creating grid stitched image: "_s, u"the canvas could not be made"_s);
        return std::nullopt;
    }
    // The black fill shows where a picture was missing or did not decode.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    // The product is taken in qsizetype so two large ints do not overflow; pictures past rows ×
    // columns are ignored.
    const qsizetype count = std::min<qsizetype>(qsizetype(rows) * columns, images.size());
    int placed = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QImage image = QImage::fromData(images.at(i));
        if (image.isNull())
            continue;
        // With rows = columns = 2, picture 1 lands at x 384, y 0 and picture 3 at 384, 384.
        const int x = int(i % rows) * tileSize;
        const int y = int(i / rows) * tileSize;
        painter.drawImage(QRect(x, y, tileSize, tileSize), image);
        ++placed;
    }
    painter.end();
    if (placed == 0)
        return std::nullopt;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.save(&buffer, "JPEG")) {
        logger().error(u"Error creating grid stitched image: "_s, u"the JPEG could not be written"_s);
        return std::nullopt;
    }
    return jpeg;
}

} // namespace exam
