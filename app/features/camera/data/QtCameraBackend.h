#pragma once

#include "features/camera/domain/CameraBackend.h"

#include <QCameraDevice>
#include <QPointer>

namespace exam {

class Clock;

// The machine's cameras through Qt Multimedia.
class QtCameraBackend : public CameraBackend
{
    Q_OBJECT
public:
    explicit QtCameraBackend(Clock *clock, QObject *parent = nullptr);

    void requestPermissions(std::function<void()> done) override;
    void listCameras(ListDone done) override;
    CameraController *createController(const CameraDescription &camera, const CaptureSettings &settings,
                                       QObject *parent) override;

    // Where a camera of this position looks. A desktop's webcam rarely says
    // where it sits (Qt reports no position), and it is the one that faces
    // the user: it counts as a front camera, which the face scanner follows.
    static LensDirection lensDirectionOf(QCameraDevice::Position position);

private:
    QPointer<Clock> _clock;
};

} // namespace exam
