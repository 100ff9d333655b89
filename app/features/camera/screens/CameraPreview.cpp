#include "features/camera/screens/CameraPreview.h"

#include <QPainter>

namespace exam {

CameraPreview::CameraPreview(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void CameraPreview::setController(CameraController *controller)
{
    if (_controller == controller)
        return;
    disconnect(_frames);
    _controller = controller;
    if (_controller)
        _frames = connect(_controller, &CameraController::frameArrived, this, &CameraPreview::frameArrived);
    emit controllerChanged();
    frameArrived();
}

void CameraPreview::frameArrived()
{
    const QImage frame = _controller ? _controller->latestFrame() : QImage();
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
    const QSizeF scaled = QSizeF(frame.size()).scaled(area, Qt::KeepAspectRatioByExpanding);
    const QRectF target((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, frame);
}

} // namespace exam
