/*
 * Paints the controller's newest frame scaled to cover the item and centred, cropping what
 * overflows, optionally inside a rounded rectangle. setController links the controller's
 * frameArrived signal to frameArrived, which works out the frame's aspect and schedules a repaint.
 * paint then fetches latestFrame itself, so the frame is read again at paint time rather than kept
 * by the item.
 */
#include "features/camera/screens/CameraPreview.h"

#include <QPainter>

#include <algorithm>

namespace exam {

CameraPreview::CameraPreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CameraPreview::setController(CameraController *controller)
{
    if (_controller == controller)
        return;
    // Drops the link to the previous controller first, so its frames no longer repaint this item.
    disconnect(_frames);
    _controller = controller;
    if (_controller)
        _frames = connect(_controller, &CameraController::frameArrived, this, &CameraPreview::frameArrived);
    emit controllerChanged();
    // Run at once so frameAspect follows the new controller without waiting for a frame, or falls
    // back to 0 when there is no controller.
    frameArrived();
}

void CameraPreview::setRadius(qreal radius)
{
    // qFuzzyCompare fails near zero, so both sides are shifted by 1: 0 against 0 compares 1 with 1
    // and counts as unchanged.
    if (qFuzzyCompare(_radius + 1, radius + 1))
        return;
    _radius = radius;
    emit radiusChanged();
    update();
}

void CameraPreview::frameArrived()
{
    const QImage frame = _controller ? _controller->latestFrame() : QImage();
    // Example: a 640×480 frame gives 0.75; a null frame gives 0, which hasFrame reads as no frame.
    const qreal aspect = frame.isNull() ? 0 : qreal(frame.height()) / frame.width();
    if (!qFuzzyCompare(aspect + 1, _aspect + 1)) {
        _aspect = aspect;
        emit frameAspectChanged();
    }
    update();
}

void CameraPreview::paint(QPainter *painter)
{
    const QImage frame = _controller ? _controller->latestFrame() : QImage();
    if (frame.isNull())
        return;
    const QSizeF area = size();
    // Expanding keeps the aspect and covers the item: a 640×480 frame in a 300×300 item becomes
    // 400×300, placed at x = -50, so 50 px are cropped on each side.
    const QSizeF scaled = QSizeF(frame.size()).scaled(area, Qt::KeepAspectRatioByExpanding);
    const QRectF target((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (_radius <= 0) {
        painter->drawImage(target, frame);
        return;
    }
    // The frame as the brush of a rounded shape: its edges are antialiased,
    // where a clip path's would not be.
    QBrush brush(frame);
    // Maps image pixels onto the target rectangle, so the brush fills the shape just as drawImage
    // would.
    brush.setTransform(QTransform::fromTranslate(target.x(), target.y())
                           .scale(target.width() / frame.width(), target.height() / frame.height()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    // Clamped to half the shorter side: in a 300×200 item a radius of 150 becomes 100.
    const qreal radius = std::min(_radius, std::min(area.width(), area.height()) / 2);
    painter->drawRoundedRect(QRectF(QPointF(0, 0), area), radius, radius);
}

} // namespace exam
