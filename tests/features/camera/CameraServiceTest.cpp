/*
 * Tests CameraService over a FakeCameraBackend that lists a front camera and then a back one. Each
 * test opens or releases the camera through the service's callbacks, waits for the callback with
 * waitUntil, and only then reads the service's state. MessageCatcher collects the logged warnings,
 * so tests check both the message shown to the user and the text that was logged. The cases cover
 * error messages, empty and failing listings, lens and settings choice, capture and recording,
 * release order, and a closing test that reads the application's own service out of a
 * ProviderContainer.
 */
#include "FakeCamera.h"
#include "ManualClock.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/environment/EnvironmentProviders.h"

#include <QCameraDevice>
#include <QFile>
#include <QImage>
#include <QMediaDevices>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

class CameraServiceTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: messages, then backend, then service. So the backend
    // exists before the service gets its address, and it is destroyed after the service.
    CameraServiceTest()
        : service(&backend)
    {
        // Tests that replace or clear this list do so before their first open, because the listing
        // is read when the camera opens.
        backend.cameras = {FakeCameraBackend::camera(u"front"_s, LensDirection::Front),
                           FakeCameraBackend::camera(u"back"_s, LensDirection::Back)};
    }

    // Opens and waits for the open to end.
    void open(LensDirection lens = LensDirection::Front)
    {
        // A failed ASSERT here returns only from this helper, not from the test, so the calling
        // test goes on and fails at its own checks.
        bool ended = false;
        service.initializeCamera(lens, [&ended] { ended = true; });
        ASSERT_TRUE(waitUntil([&ended] { return ended; }));
    }
    void dispose()
    {
        bool ended = false;
        service.disposeCamera([&ended] { ended = true; });
        ASSERT_TRUE(waitUntil([&ended] { return ended; }));
    }
    // Gives nullptr when nothing is held or when the held controller is not a
    // FakeCameraController, which is why tests assert on it before using it.
    FakeCameraController *held() const { return qobject_cast<FakeCameraController *>(service.state().controller()); }

    MessageCatcher messages;
    FakeCameraBackend backend;
    CameraService service;
};

} // namespace

TEST_F(CameraServiceTest, CameraErrorsShowTheirMessageAndLeaveTheCameraClosed)
{
    struct Case
    {
        QString code;
        QString logged; // empty: nothing is logged
        QString message;
    };
    // CameraBusy is the one case with nothing to log, and it falls back to the generic message.
    const QList<Case> cases{
        {u"CameraAccessDenied"_s, u"Camera access denied"_s, u"You have denied camera access."_s},
        {u"CameraAccessDeniedWithoutPrompt"_s, u"Camera access denied without prompt"_s,
         u"Please go to Settings app to enable camera access."_s},
        {u"CameraAccessRestricted"_s, u"Camera access restricted"_s, u"Camera access is restricted."_s},
        {u"AudioAccessDenied"_s, u"Audio access denied"_s, u"You have denied audio access."_s},
        {u"AudioAccessDeniedWithoutPrompt"_s, u"Audio access denied without prompt"_s,
         u"Please go to Settings app to enable audio access."_s},
        {u"AudioAccessRestricted"_s, u"Audio access restricted"_s, u"Audio access is restricted."_s},
        {u"CameraBusy"_s, {}, u"Unknown camera error."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // messages is shared by every case. For example, with three warnings from earlier cases,
        // mid(3) keeps only the warnings this case added.
        const qsizetype before = messages.warnings().size();
        // Each case gets its own backend and service, so the failed open of one case cannot carry
        // over to the next.
        FakeCameraBackend failing;
        failing.cameras = {FakeCameraBackend::camera(u"front"_s, LensDirection::Front)};
        // openErrors is keyed by camera id, so opening "front" returns this error code and
        // description.
        failing.openErrors.insert(u"front"_s, {c.code, u"device says no"_s});
        CameraService camera(&failing);
        bool ended = false;
        camera.initializeCamera(LensDirection::Front, [&ended] { ended = true; });
        ASSERT_TRUE(waitUntil([&ended] { return ended; }));

        EXPECT_EQ(camera.state().errorMessage, c.message);
        // The failed controller stays in the state, not open, and the holder
        // does not claim a camera.
        ASSERT_NE(camera.state().controller(), nullptr);
        EXPECT_FALSE(camera.state().controller()->isInitialized());
        EXPECT_FALSE(camera.state().isCameraInitialized);
        EXPECT_FALSE(camera.state().previewReady());
        const QStringList logged = messages.warnings().mid(before);
        // An empty expected text means nothing may be logged. Comparing against an empty list
        // prints any line that was logged anyway.
        if (c.logged.isEmpty())
            EXPECT_EQ(logged, QStringList()) << logged.join(u'\n').toStdString();
        else
            EXPECT_TRUE(logged.join(u'\n').contains(c.logged)) << logged.join(u'\n').toStdString();
    }
}

TEST_F(CameraServiceTest, NoCameraOpensNothingAndALaterOpenClearsTheMessage)
{
    backend.cameras.clear();
    open();
    EXPECT_EQ(service.state().errorMessage, u"No cameras found"_s);
    EXPECT_EQ(service.state().controller(), nullptr);
    EXPECT_FALSE(service.state().isCameraInitialized);
    EXPECT_TRUE(messages.contains(u"No cameras found"_s));
    // The backend is asked for permission once, even though no camera was found.
    EXPECT_EQ(backend.permissionRequests, 1);

    // A second open, now with a camera listed, succeeds and clears the earlier "No cameras found"
    // message.
    backend.cameras = {FakeCameraBackend::camera(u"front"_s, LensDirection::Front)};
    open();
    EXPECT_TRUE(service.state().previewReady());
    EXPECT_EQ(service.state().errorMessage, QString());
}

TEST_F(CameraServiceTest, AFailedListingGoesOnWithTheCamerasListedBefore)
{
    open();
    // The first open listed two cameras. The second open's listing fails, so the service logs the
    // code and description and keeps using the two cameras it already had.
    backend.listError = CameraError{u"CameraListFailed"_s, u"bus gone"_s};
    open();
    EXPECT_TRUE(messages.contains(u"Camera error: CameraListFailed - bus gone"_s));
    EXPECT_EQ(service.state().cameras.size(), 2);
    EXPECT_TRUE(service.state().previewReady());

    // A fresh service over the same failing backend has no earlier list to fall back on, so it
    // reports that no cameras were found.
    CameraService fresh(&backend);
    bool ended = false;
    fresh.initializeCamera(LensDirection::Front, [&ended] { ended = true; });
    ASSERT_TRUE(waitUntil([&ended] { return ended; }));
    EXPECT_EQ(fresh.state().errorMessage, u"No cameras found"_s);
}

TEST_F(CameraServiceTest, ChoosesTheLensAndItsSettings)
{
    struct Case
    {
        QList<CameraDescription> cameras;
        LensDirection asked;
        QString opened;
        CaptureSettings::Resolution resolution;
    };
    // Only the back lens gets High resolution. A sole External camera opens even when Front is
    // asked for.
    const QList<Case> cases{
        {backend.cameras, LensDirection::Front, u"front"_s, CaptureSettings::Resolution::Medium},
        {backend.cameras, LensDirection::Back, u"back"_s, CaptureSettings::Resolution::High},
        // Only a front camera: asking for the back one opens the first listed.
        {{FakeCameraBackend::camera(u"front"_s, LensDirection::Front)},
         LensDirection::Back,
         u"front"_s,
         CaptureSettings::Resolution::Medium},
        {{FakeCameraBackend::camera(u"usb"_s, LensDirection::External)},
         LensDirection::Front,
         u"usb"_s,
         CaptureSettings::Resolution::Medium},
    };
    for (const Case &c : cases) {
        // All cases share one service, so each open replaces the controller left by the case
        // before.
        backend.cameras = c.cameras;
        open(c.asked);
        ASSERT_NE(held(), nullptr);
        EXPECT_EQ(held()->description().id, c.opened);
        EXPECT_EQ(held()->settings().resolution, c.resolution);
        EXPECT_EQ(held()->settings().framesPerSecond, 10);
        EXPECT_TRUE(held()->settings().audio);
    }
}

TEST_F(CameraServiceTest, OpensCapturesRecordsReleasesAndReopens)
{
    QTemporaryDir dir;
    // The fake hands this pre-made file back as the recording. Comparing its contents later shows
    // the service returns the backend's file unchanged.
    backend.clipPath = dir.filePath(u"clip.mp4"_s);
    {
        QFile clip(backend.clipPath);
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
        clip.write("pre-made clip");
    }
    ManualClock clock;
    // With a ManualClock, frames come only when the clock is advanced: 1000 ms at ten frames a
    // second gives the 10 previews checked below.
    backend.frameClock = &clock;

    open();
    ASSERT_TRUE(service.state().previewReady());
    // The QPointer turns null once the first controller is deleted, which lets the test wait for
    // it to go after the reopen.
    QPointer<FakeCameraController> first = held();
    int previews = 0;
    QObject::connect(first, &CameraController::frameArrived, [&previews] { ++previews; });
    clock.advance(1000);
    EXPECT_EQ(previews, 10);

    std::optional<CameraResult<QString>> picture;
    service.takePicture([&picture](const CameraResult<QString> &file) { picture = file; });
    ASSERT_TRUE(picture && picture->isRight());
    // The picture file reads back as a 320 by 240 image. It is removed so the file does not stay
    // behind.
    EXPECT_EQ(QImage(picture->right()).size(), QSize(320, 240));
    QFile::remove(picture->right());

    std::optional<CameraResult<Unit>> started;
    service.startRecording([&started](const CameraResult<Unit> &r) { started = r; });
    ASSERT_TRUE(started && started->isRight());
    EXPECT_TRUE(service.state().isRecording);
    std::optional<CameraResult<QString>> recording;
    service.stopRecording([&recording](const CameraResult<QString> &file) { recording = file; });
    ASSERT_TRUE(recording && recording->isRight());
    QFile recorded(recording->right());
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(recorded.readAll(), QByteArray("pre-made clip"));
    recorded.remove();
    EXPECT_FALSE(service.state().isRecording);

    // Opening again lets go of the device held before.
    open();
    ASSERT_NE(held(), nullptr);
    EXPECT_NE(held(), first.data());
    // The earlier controller is deleted later, not during the reopen, so the test waits for it.
    // created counts every controller the backend has made.
    ASSERT_TRUE(waitUntil([&first] { return first.isNull(); }));
    ASSERT_EQ(backend.created.size(), 2);

    dispose();
    EXPECT_EQ(service.state().controller(), nullptr);
    EXPECT_FALSE(service.state().isCameraInitialized);
    // After dispose the last controller has either already been deleted or has recorded "release".
    // Both are accepted, since deletion can come later.
    EXPECT_TRUE(backend.created.last().isNull() || backend.created.last()->events.contains(u"release"_s));

    // A dispose leaves the service able to open again, which makes a third controller.
    open();
    EXPECT_TRUE(service.state().previewReady());
    EXPECT_EQ(backend.created.size(), 3);
}

TEST_F(CameraServiceTest, ReleasingAStreamingCameraStopsTheStreamFirst)
{
    open();
    QPointer<FakeCameraController> controller = held();
    bool started = false;
    // The stream is started on the controller directly, not through the service, so the release
    // path has to stop it.
    controller->startImageStream([](const QImage &) {},
                                 [&started](const CameraResult<Unit> &r) { started = r.isRight(); });
    ASSERT_TRUE(started);
    QStringList events;
    // The event list is copied on each state change while the controller still exists. The last
    // copy taken before deletion shows the order: open, then stopStream, then release.
    QObject::connect(&service, &Notifier::stateChanged, [&] {
        if (controller)
            events = controller->events;
    });
    dispose();
    EXPECT_EQ(events, (QStringList{u"open"_s, u"stopStream"_s, u"release"_s}));
    EXPECT_EQ(service.state().controller(), nullptr);
}

TEST_F(CameraServiceTest, DisposingWithoutACameraOnlyClosesTheState)
{
    dispose();
    EXPECT_FALSE(service.state().isCameraInitialized);
    EXPECT_EQ(service.state().controller(), nullptr);
    // With nothing open, dispose creates no controller.
    EXPECT_TRUE(backend.created.isEmpty());
}

TEST_F(CameraServiceTest, AFailedRecordingShowsTheUnknownError)
{
    open();
    std::optional<CameraResult<Unit>> started;
    service.startRecording([&started](const CameraResult<Unit> &r) { started = r; });
    ASSERT_TRUE(started && started->isRight());
    // Reports a recording error after a successful start. The service shows the generic message
    // and clears isRecording.
    held()->failRecording({u"RecordingFailed"_s, u"disk full"_s});
    EXPECT_EQ(service.state().errorMessage, u"Unknown camera error."_s);
    EXPECT_FALSE(service.state().isRecording);
    // The camera itself stays open.
    EXPECT_TRUE(service.state().previewReady());
}

// The application's own holder on this machine, which has no camera: the
// session's port reaches the real service, which finds nothing to open.
TEST(CameraServiceOnThisMachine, FindsNoCamera)
{
    // The test expects no camera to be found, so it is skipped on any machine with a video input.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    MessageCatcher messages;
    ProviderContainer container;
    // The clock provider is overridden before the service is first read from the container.
    container.overrideWith(clockProvider, new ManualClock);
    auto *camera = qobject_cast<CameraService *>(container.read(cameraServiceProvider));
    ASSERT_NE(camera, nullptr);
    std::optional<Result<Unit>> opened;
    // Calls the session port's overload, which takes no lens and reports a Result. The open still
    // counts as a success when no camera exists; the message is left in the state.
    static_cast<SessionCamera *>(camera)->initializeCamera([&opened](const Result<Unit> &result) { opened = result; });
    ASSERT_TRUE(waitUntil([&opened] { return opened.has_value(); }));
    EXPECT_TRUE(opened->isRight());
    EXPECT_EQ(camera->state().errorMessage, u"No cameras found"_s);
    EXPECT_EQ(camera->state().controller(), nullptr);
    EXPECT_FALSE(camera->state().isCameraInitialized);
    EXPECT_TRUE(messages.contains(u"No cameras found"_s));

    std::optional<Result<Unit>> released;
    // Releasing through the port with nothing open also reports success.
    static_cast<SessionCamera *>(camera)->disposeCamera([&released](const Result<Unit> &r) { released = r; });
    ASSERT_TRUE(waitUntil([&released] { return released.has_value(); }));
    EXPECT_TRUE(released->isRight());
}
