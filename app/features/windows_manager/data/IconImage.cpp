/*
 * Turns a QImage into icon file bytes. It shrinks images larger than kIconEdge and converts them
 * to ARGB32. It copies the rows bottom first and builds a 1-bit AND mask from fully transparent
 * pixels. Both go to iconFileBytes. A null image gives an empty array.
 */
#include "features/windows_manager/data/IconImage.h"

#include "features/windows_manager/data/IconFile.h"

#include <QImage>

#include <cstring>

namespace exam {

QByteArray iconFileFromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage scaled = image;
    // Only larger images are scaled, keeping the aspect ratio, so a non-square image ends with its
    // longer edge at kIconEdge; smaller images keep their size.
    if (image.width() > kIconEdge || image.height() > kIconEdge)
        scaled = image.scaled(kIconEdge, kIconEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // ARGB32 lies in memory as blue, green, red, alpha on little-endian
    // machines, which is the icon format's pixel order.
    scaled = scaled.convertToFormat(QImage::Format_ARGB32);
    const int width = scaled.width();
    const int height = scaled.height();
    // Mask rows are padded to 32 bits: a width of 20 gives (20 + 31) / 32 × 4 = 4 bytes per row.
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> mask(maskStride * height, 0);
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row; // bottom row first
        const auto *line = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * width * 4, line,
                    static_cast<std::size_t>(width) * 4);
        for (int x = 0; x < width; ++x)
            if (qAlpha(line[x]) == 0)
                mask[row * maskStride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }

    BitmapHeader header;
    header.width = width;
    header.height = height;
    header.imageSize = static_cast<std::uint32_t>(pixels.size());
    const std::vector<std::uint8_t> bytes = iconFileBytes(header, pixels, mask);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace exam
