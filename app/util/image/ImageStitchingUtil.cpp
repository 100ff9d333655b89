/*
 * Decodes encoded pictures one by one and draws each decoded one as a square tile on a grid
 * canvas, then encodes the canvas as a JPEG. The canvas and its painter are only set up when the
 * first picture decodes, so input where nothing decodes allocates no canvas. Failures are logged
 * at debug level through failed().
 */
#include "util/image/ImageStitchingUtil.h"

#include "core/logging/Logger.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

std::optional<QByteArray> failed(const QString &error)
{
    logger().debug(u"Error creating grid stitched image: "_s + error);
    return std::nullopt;
}

// The picture's format is recognised from its own bytes, whatever it claims
// to be; EXIF orientation is applied.
QImage decodeUpright(const QByteArray &encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    // The buffer shares the encoded bytes rather than copying them.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

std::optional<QByteArray> ImageStitchingUtil::createGridStitchedImage(int columns, const QList<QByteArray> &images,
                                                                      int rows)
{
    if (images.isEmpty() || columns <= 0 || rows <= 0)
        return std::nullopt;
    // For example, 10 columns, 3 rows and 40 pictures give 8 columns and a count of min(24, 40) =
    // 24.
    columns = std::min(columns, maxTilesPerSide);
    rows = std::min(rows, maxTilesPerSide);
    const qsizetype count = std::min<qsizetype>(qsizetype(columns) * rows, images.size());

    QImage canvas;
    QPainter painter;
    int placed = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QImage image = decodeUpright(images.at(i));
        if (image.isNull())
            continue;
        if (canvas.isNull()) {
            // For example, 3 columns by 2 rows make a 1152×768 canvas. RGB888 has no alpha, so the
            // JPEG writer takes it as it is.
            canvas = QImage(columns * tileSize, rows * tileSize, QImage::Format_RGB888);
            if (canvas.isNull())
                return failed(u"the canvas could not be made"_s);
            // Grid cells that no picture reaches stay black.
            canvas.fill(Qt::black);
            painter.begin(&canvas);
        }
        const QImage tile = image.scaled(tileSize, tileSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The position follows `placed`, not `i`, so a skipped picture leaves no gap; with 3
        // columns, the fifth placed picture (placed = 4) goes at (384, 384).
        painter.drawImage(QPoint((placed % columns) * tileSize, (placed / columns) * tileSize), tile);
        ++placed;
    }
    if (placed == 0)
        return std::nullopt;
    // The painter must be ended before the canvas is encoded, so that all tiles are drawn.
    painter.end();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    // Optimized and progressive writing are both off, giving a baseline JPEG.
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(canvas))
        return failed(writer.errorString());
    return jpeg;
}

} // namespace exam
