/*
 * Lists the machine's video inputs through QMediaDevices and makes a QtCameraController for a
 * chosen one, sharing the backend's clock with it. Permissions are answered at once, because the
 * device itself refuses when it opens.
 */
#include "features/camera/data/QtCameraBackend.h"

#include "core/time/Clock.h"
#include "features/camera/data/QtCameraController.h"

#include <QMediaDevices>

namespace exam {

QtCameraBackend::QtCameraBackend(Clock *clock, QObject *parent)
    : CameraBackend(parent)
    , _clock(clock)
{
}

void QtCameraBackend::requestPermissions(std::function<void()> done)
{
    // The desktop asks for nothing: the system decides when the device opens,
    // and a refusal comes back as a camera error then.
    done();
}

void QtCameraBackend::listCameras(ListDone done)
{
    QList<CameraDescription> cameras;
    // Each call reads the current list, so a camera plugged in or out since the last call shows
    // up. The device id bytes become the id as UTF-8, which the controller matches again when it
    // opens.
    for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
        CameraDescription camera;
        camera.id = QString::fromUtf8(device.id());
        camera.name = device.description();
        camera.lensDirection = lensDirectionOf(device.position());
        cameras.append(camera);
    }
    done(CameraResult<QList<CameraDescription>>::right(cameras));
}

LensDirection QtCameraBackend::lensDirectionOf(QCameraDevice::Position position)
{
    switch (position) {
    case QCameraDevice::BackFace:
        return LensDirection::Back;
    case QCameraDevice::FrontFace:
    case QCameraDevice::UnspecifiedPosition:
        return LensDirection::Front;
    }
    // Reached only for a position outside the enumerated ones, which also counts as front.
    return LensDirection::Front;
}

CameraController *QtCameraBackend::createController(const CameraDescription &camera, const CaptureSettings &settings,
                                                    QObject *parent)
{
    return new QtCameraController(camera, settings, _clock, parent);
}

} // namespace exam
