/*
 * Offers a single fixed camera, the test pattern, and makes a TestPatternCameraController for it
 * with the backend's clock.
 */
#include "features/camera/demo/TestPatternCameraBackend.h"

#include "core/time/Clock.h"
#include "features/camera/demo/TestPatternCameraController.h"

using namespace Qt::StringLiterals;

namespace exam {

TestPatternCameraBackend::TestPatternCameraBackend(Clock *clock, QObject *parent)
    : CameraBackend(parent)
    , _clock(clock)
{
}

// Built anew on each call. The fixed id makes every listed description compare equal to the others
// under ==.
CameraDescription TestPatternCameraBackend::camera()
{
    CameraDescription camera;
    camera.id = u"test-pattern"_s;
    camera.name = u"Test pattern"_s;
    camera.lensDirection = LensDirection::Front;
    return camera;
}

void TestPatternCameraBackend::listCameras(ListDone done)
{
    // Always succeeds, with exactly this one camera.
    done(CameraResult<QList<CameraDescription>>::right({camera()}));
}

CameraController *TestPatternCameraBackend::createController(const CameraDescription &camera,
                                                             const CaptureSettings &settings, QObject *parent)
{
    return new TestPatternCameraController(camera, settings, _clock, parent);
}

} // namespace exam
