#pragma once

#include "features/camera/domain/CameraBackend.h"

#include <QPointer>

namespace exam {

class Clock;

// One camera that shows a moving test pattern, in place of the machine's
// cameras, for walking the exam path where there is none (a virtual display,
// Wine). A desktop's webcam faces the user, and so does this one. Only a
// build with the demo stand-ins has it (see DeviceStandIn).
class TestPatternCameraBackend : public CameraBackend
{
    Q_OBJECT
public:
    explicit TestPatternCameraBackend(Clock *clock, QObject *parent = nullptr);

    void requestPermissions(std::function<void()> done) override { done(); }
    void listCameras(ListDone done) override;
    CameraController *createController(const CameraDescription &camera, const CaptureSettings &settings,
                                       QObject *parent) override;

    static CameraDescription camera();

private:
    QPointer<Clock> _clock;
};

} // namespace exam
