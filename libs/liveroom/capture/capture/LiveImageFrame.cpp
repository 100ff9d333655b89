/*
 * Copies a QImage into a QVideoFrame of 32-bit RGB with even sides, cropping an odd last row or
 * column and converting other formats to RGBX8888 first; tiny images or a frame that cannot be
 * mapped give a null frame.
 */
#include "capture/LiveImageFrame.h"

#include <cstring>

namespace exam {

namespace {

QVideoFrameFormat::PixelFormat pixelFormatOf(QImage::Format format)
{
    // QImage's 32-bit RGB formats are words (0xffRRGGBB), so BGRX in memory
    // on the little-endian machines this runs on.
    return format == QImage::Format_RGB32 ? QVideoFrameFormat::Format_BGRX8888 : QVideoFrameFormat::Format_RGBX8888;
}

QImage rgbImage(const QImage &image)
{
    // Clearing the lowest bit rounds each side down to even: 641x481 becomes 640x480, dropping the
    // last column and the last row.
    const QSize even(image.width() & ~1, image.height() & ~1);
    QImage rgb = image.size() == even ? image : image.copy(QRect(QPoint(), even));
    if (rgb.format() != QImage::Format_RGB32 && rgb.format() != QImage::Format_RGBX8888)
        rgb = rgb.convertToFormat(QImage::Format_RGBX8888);
    return rgb;
}

} // namespace

QVideoFrame liveFrameFromImage(const QImage &image)
{
    if (image.isNull() || image.width() < 2 || image.height() < 2)
        return {};
    const QImage rgb = rgbImage(image);
    QVideoFrame frame(QVideoFrameFormat(rgb.size(), pixelFormatOf(rgb.format())));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const qsizetype row = qsizetype(rgb.width()) * 4;
    // Copied row by row because the frame's bytesPerLine may be wider than width times four.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), rgb.constScanLine(y), size_t(row));
    frame.unmap();
    return frame;
}

} // namespace exam
