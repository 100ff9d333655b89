#pragma once

#include "features/camera/domain/CameraController.h"

#include <QList>
#include <QObject>

#include <functional>

namespace exam {

// The platform's cameras: what is there, and a controller for one of them.
class CameraBackend : public QObject
{
    Q_OBJECT
public:
    using ListDone = std::function<void(const CameraResult<QList<CameraDescription>> &)>;

    using QObject::QObject;

    // Asks for the camera and microphone permissions where the platform has
    // them; `done` runs once the user has answered.
    virtual void requestPermissions(std::function<void()> done) = 0;
    virtual void listCameras(ListDone done) = 0;
    // A new controller, not yet initialised, owned by `parent`.
    virtual CameraController *createController(const CameraDescription &camera, const CaptureSettings &settings,
                                               QObject *parent) = 0;
};

} // namespace exam
