#pragma once

#include "features/camera/domain/CameraController.h"

#include <QPointer>
#include <QQuickPaintedItem>

namespace exam {

// Paints the newest frame of a camera, filling the item and cropping what
// overflows, so tests and the real camera show the same way.
class CameraPreview : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(exam::CameraController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // Height over width of the camera's frames; 0 before the first frame.
    Q_PROPERTY(qreal frameAspect READ frameAspect NOTIFY frameAspectChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameAspectChanged)
public:
    explicit CameraPreview(QQuickItem *parent = nullptr);

    CameraController *controller() const { return _controller; }
    void setController(CameraController *controller);
    qreal frameAspect() const { return _aspect; }
    bool hasFrame() const { return _aspect > 0; }

    void paint(QPainter *painter) override;

signals:
    void controllerChanged();
    void frameAspectChanged();

private:
    void frameArrived();

    QPointer<CameraController> _controller;
    QMetaObject::Connection _frames;
    qreal _aspect = 0;
};

} // namespace exam
