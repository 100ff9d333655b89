#pragma once

#include "features/camera/domain/CameraController.h"

#include <QPointer>
#include <QQuickPaintedItem>

namespace exam {

// Paints the newest frame of a camera, filling the item and cropping what
// overflows, so tests and the real camera show the same way. With a radius
// the frame is painted with rounded corners: it is painted on the processor
// anyway, so rounding it there costs nothing more on any scene back end.
class CameraPreview : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(exam::CameraController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // Height over width of the camera's frames; 0 before the first frame.
    Q_PROPERTY(qreal frameAspect READ frameAspect NOTIFY frameAspectChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameAspectChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit CameraPreview(QQuickItem *parent = nullptr);

    CameraController *controller() const { return _controller; }
    void setController(CameraController *controller);
    qreal frameAspect() const { return _aspect; }
    bool hasFrame() const { return _aspect > 0; }
    qreal radius() const { return _radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void controllerChanged();
    void frameAspectChanged();
    void radiusChanged();

private:
    void frameArrived();

    QPointer<CameraController> _controller;
    QMetaObject::Connection _frames;
    qreal _aspect = 0;
    qreal _radius = 0;
};

} // namespace exam
