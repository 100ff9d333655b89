/*
 * Trims a picture to even sides and 32-bit RGB, emits it as imageCaptured, then copies it into a
 * QVideoFrame only when frameCaptured has a receiver.
 */
#include "capture/LiveVideoCapture.h"

#include "capture/LiveImageFrame.h"

#include <QMetaMethod>

namespace exam {

void LiveVideoCapture::deliver(const QImage &image)
{
    if (image.isNull() || image.width() < 2 || image.height() < 2)
        return;
    const QSize even(image.width() & ~1, image.height() & ~1);
    const QImage whole = image.size() == even ? image : image.copy(QRect(QPoint(), even));
    const QImage rgb = whole.format() == QImage::Format_RGB32 || whole.format() == QImage::Format_RGBX8888
                           ? whole
                           : whole.convertToFormat(QImage::Format_RGBX8888);
    emit imageCaptured(rgb);
    // Looked up once; skipping the frame spares a full pixel copy when nothing takes frames.
    static const QMetaMethod frameSignal = QMetaMethod::fromSignal(&LiveVideoCapture::frameCaptured);
    if (isSignalConnected(frameSignal))
        emit frameCaptured(liveFrameFromImage(rgb));
}

} // namespace exam
