#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QVideoFrame>

namespace exam {

// A video frame as the image a software-drawn scene shows: the part of the
// frame on screen (`source`, in the frame's pixels) at the size it is shown
// (`size`, in device pixels), so that drawing it is a plain copy. Planar and
// semi-planar YUV frames (what decoders and most cameras give) are
// converted here in one pass, reading only the pixels shown; Qt 6.4's
// QVideoFrame::toImage() would convert the whole frame, through OpenGL where
// it can, which on a machine without a GPU driver means on the processor
// with a read-back, and the scene would then scale it again on every paint.
// Other formats go through toImage() and are scaled once.
class VideoFrameImage
{
public:
    VideoFrameImage() = delete;

    // A null image when the frame cannot be read or either size is empty.
    static QImage convert(const QVideoFrame &frame, const QRectF &source, const QSize &size);
};

} // namespace exam
