#pragma once

#include "features/camera/domain/CameraBackend.h"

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

private:
    QPointer<Clock> _clock;
};

} // namespace exam
