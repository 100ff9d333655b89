#pragma once

#include "NarrowFlowWalk.h"
#include "Wait.h"

#include "features/camera/CameraProviders.h"
#include "features/camera/demo/TestPatternCameraBackend.h"
#include "features/camera/demo/TestPatternCameraController.h"
#include "features/camera/domain/CameraService.h"
#include "features/environment/EnvironmentProviders.h"
#include "shared/devices/demo/DeviceStandIn.h"

#include <QDir>

#include <gtest/gtest.h>

namespace exam::testing {

// The narrow-window walk of a demo build on a machine without a camera or
// microphone, with the test-pattern ones switched on (EXAM_CAMERA_STANDIN=1):
// the desktop's own permission step, room scan and compressor see them as
// the machine's devices; only what no machine here has (a VPN, a face
// detector, voice and room models, a live-room server) stays as the walk
// sets it. Each step is screenshot into EXAM_WALK_SHOTS when it is set.
// Shared by the Linux test and the demo Windows build's test under Wine.
class TestPatternWalk : public NarrowFlowWalk
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DeviceStandIn::enabled()) << "EXAM_CAMERA_STANDIN=1 is not set";
        NarrowFlowWalk::SetUp();
    }

    void installPermissions() override {}
    void installRoomScan() override {}
    void installFaceScanner() override {}

    // What the window shows, into <EXAM_WALK_SHOTS>/<name>.png. Grabbing
    // draws the scene as it is now; waiting for the window's own next frame
    // instead could wait for ever where the platform shows it no more (a
    // busy Wine session).
    void showing(const QString &name) override
    {
        const QString folder = qEnvironmentVariable("EXAM_WALK_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png"))))
            << name.toStdString();
    }

    // The controller the camera service holds, once it shows frames of the
    // test pattern.
    TestPatternCameraController *openTestPattern()
    {
        auto *camera = qobject_cast<CameraService *>(container.read(cameraServiceProvider));
        TestPatternCameraController *controller = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            controller = qobject_cast<TestPatternCameraController *>(camera->state().controller());
            if (controller && controller->latestFrame().size() == TestPatternCameraController::frameSize)
                return true;
            advance(500);
            return false;
        }));
        return controller;
    }
};

} // namespace exam::testing
