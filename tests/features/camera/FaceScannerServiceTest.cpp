/*
 * Tests FaceScannerService, which follows the front-camera controller held by a CameraService,
 * streams that controller's frames, and passes a throttled share of them to a face detector. The
 * detector comes from a factory handed to the scanner; the fixture's factory records each
 * CountingDetector it makes so tests can count frames and closes. Frames are fed by hand and
 * virtual time moved with a ManualClock, so each throttling interval and restart pause is stepped
 * exactly. The last tests cover the application's provider wiring, the face scan page following
 * the application's state, and FaceFeed's shared busy wait.
 */
#include "FakeCamera.h"
#include "ManualClock.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/camera/CameraProviders.h"
#include "features/camera/data/QtCameraBackend.h"
#include "features/camera/domain/CameraService.h"
#include "features/camera/domain/FaceScannerService.h"
#include "features/camera/domain/UnavailableFaceDetector.h"
#include "features/camera/screens/FaceFeed.h"
#include "features/camera/screens/FaceScanPageModel.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/ports/SessionFaceModels.h"

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// A detector that takes every frame and, unless told to hold its answer,
// finds `faces` faces at once.
class CountingDetector : public FaceDetector
{
public:
    using FaceDetector::FaceDetector;

    // Every frame is accepted, so which frames reach detect depends only on the scanner's
    // throttling.
    bool acceptsFrame(const QImage &) const override { return true; }
    // The frame is recorded before answering. While hold is set, the callback is kept and the
    // scanner sees a detection still running.
    void detect(const QImage &frame, Detected done) override
    {
        seen.append(frame);
        if (hold)
            held = std::move(done);
        else
            done(success(QList<DetectedFace>(faces, DetectedFace{})));
    }
    void close() override { ++closes; }

    QList<QImage> seen;
    int faces = 0;
    bool hold = false;
    Detected held;
    int closes = 0;
};

class FaceScannerServiceTest : public ::testing::Test
{
protected:
    // The scanner is created last, after the cameras are listed. Being declared last, it is also
    // destroyed before camera and backend.
    FaceScannerServiceTest()
        : camera(&backend)
    {
        backend.cameras = {FakeCameraBackend::camera(u"front"_s, LensDirection::Front),
                           FakeCameraBackend::camera(u"back"_s, LensDirection::Back)};
        scanner = std::make_unique<FaceScannerService>(&camera, &clock, [this](QObject *parent) {
            auto *made = new CountingDetector(parent);
            detectors.append(made);
            return made;
        });
    }

    void open(LensDirection lens = LensDirection::Front)
    {
        bool ended = false;
        camera.initializeCamera(lens, [&ended] { ended = true; });
        ASSERT_TRUE(waitUntil([&ended] { return ended; }));
    }
    FakeCameraController *controller() const
    {
        return qobject_cast<FakeCameraController *>(camera.state().controller());
    }
    CountingDetector *detector() const
    {
        // Gives nullptr while the scanner holds no detector, or one that is not a
        // CountingDetector.
        return dynamic_cast<CountingDetector *>(scanner->state().faceDetector.data());
    }
    // One frame now, then `ms` of virtual time.
    void frameThen(qint64 ms, QSize size = {64, 48})
    {
        QImage frame(size, QImage::Format_RGB32);
        // A size with a zero side makes a null image, so filling is skipped, but the frame is
        // still fed to test how it is rejected.
        if (!frame.isNull())
            frame.fill(Qt::gray);
        // The frame is stamped with the current virtual time, and only after that does the clock
        // move by `ms`.
        controller()->feed(frame);
        clock.advance(ms);
    }

    MessageCatcher messages;
    ManualClock clock;
    FakeCameraBackend backend;
    CameraService camera;
    QList<QPointer<CountingDetector>> detectors;
    std::unique_ptr<FaceScannerService> scanner;
};

} // namespace

TEST_F(FaceScannerServiceTest, StartsTheTargetsPending)
{
    const QList<RequiredImageVerifyEntity> &targets = scanner->state().verifyImageEntity.requiredImages;
    QList<int> ids;
    for (const RequiredImageVerifyEntity &target : targets) {
        ids.append(target.id);
        EXPECT_EQ(target.status, ImageVerifyStatus::Pending);
    }
    // There are six targets, with ids 1 to 4, 7 and 8. The third covers yaw -35 to -15 and the
    // sixth covers pitch 15 to 35.
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 7, 8}));
    EXPECT_EQ(targets[2].minYaw, -35);
    EXPECT_EQ(targets[2].maxYaw, -15);
    EXPECT_EQ(targets[5].minPitch, 15);
    EXPECT_EQ(targets[5].maxPitch, 35);
    EXPECT_FALSE(scanner->state().verifyImageEntity.isComplete());
    // An entity with no targets counts as complete.
    EXPECT_TRUE(VerfiyImageEntity{}.isComplete());
}

TEST_F(FaceScannerServiceTest, FollowsTheFrontCameraOnly)
{
    // The scanner ignores a back camera: it holds no controller, and the stream stays off.
    open(LensDirection::Back);
    EXPECT_EQ(scanner->state().cameraController, nullptr);
    EXPECT_FALSE(controller()->isStreamingImages());

    open(LensDirection::Front);
    EXPECT_EQ(scanner->state().cameraController, controller());
    EXPECT_TRUE(controller()->isStreamingImages());
    EXPECT_NE(detector(), nullptr);
}

// A desktop's cameras as Qt lists them, the webcam with no position among
// them: the face page's camera is the one facing the user, and the scanner
// follows it; a camera on the back never is.
TEST_F(FaceScannerServiceTest, FollowsTheCameraFacingTheUserWhereverQtSaysItIs)
{
    struct Case
    {
        const char *name;
        QCameraDevice::Position position;
        LensDirection lens;
        bool followed;
    };
    const QList<Case> cases{
        {"front", QCameraDevice::FrontFace, LensDirection::Front, true},
        {"no position (a webcam)", QCameraDevice::UnspecifiedPosition, LensDirection::Front, true},
        {"back", QCameraDevice::BackFace, LensDirection::Back, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Qt's unspecified position maps to Front, so a webcam is followed like a front camera.
        const LensDirection lens = QtCameraBackend::lensDirectionOf(c.position);
        EXPECT_EQ(lens, c.lens);

        // The machine's only camera, opened as the face page opens it.
        FakeCameraBackend desktop;
        // Each case has its own backend, holder and follower, all sharing the fixture's clock.
        desktop.cameras = {FakeCameraBackend::camera(u"webcam"_s, lens)};
        CameraService holder(&desktop);
        FaceScannerService follower(&holder, &clock, [](QObject *parent) { return new CountingDetector(parent); });
        bool ended = false;
        holder.initializeCamera(LensDirection::Front, [&ended] { ended = true; });
        ASSERT_TRUE(waitUntil([&ended] { return ended; }));
        auto *opened = qobject_cast<FakeCameraController *>(holder.state().controller());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(follower.state().cameraController == opened, c.followed);
        EXPECT_EQ(opened->isStreamingImages(), c.followed);
        EXPECT_EQ(follower.state().faceDetector != nullptr, c.followed);
    }
}

TEST_F(FaceScannerServiceTest, DetectionLooksAtOneFrameASecond)
{
    open();
    // A frame every 100 ms for two seconds: the ones at 0 and 1000 ms.
    for (int i = 0; i < 20; ++i)
        frameThen(100);
    // Frames at 0, 100, …, 1900 ms: only those at 0 and 1000 are looked at.
    EXPECT_EQ(detector()->seen.size(), 2);

    // 999 ms after the last frame looked at still drops, 1000 ms does not.
    frameThen(999);
    frameThen(1);
    EXPECT_EQ(detector()->seen.size(), 3);
    frameThen(0);
    EXPECT_EQ(detector()->seen.size(), 4);
}

TEST_F(FaceScannerServiceTest, ScanningLooksAtOneFrameEvery100Ms)
{
    open();
    scanner->startLiveFeed();
    // The running detection stream is stopped, and started again after a pause.
    clock.advance(FaceScannerService::restartPauseMs);
    ASSERT_TRUE(scanner->state().isScanningStarted);
    ASSERT_TRUE(controller()->isStreamingImages());
    for (int i = 0; i < 10; ++i)
        frameThen(50);
    // Starting the trace at t0: frames at t0, +100, +200, +300 and +400 are taken (5). The frame
    // at +500 is the 6th, +599 is dropped, and +600 is the 7th.
    EXPECT_EQ(detector()->seen.size(), 5);
    frameThen(99);
    frameThen(1);
    EXPECT_EQ(detector()->seen.size(), 6);
    frameThen(0);
    EXPECT_EQ(detector()->seen.size(), 7);
}

TEST_F(FaceScannerServiceTest, FramesWithoutWidthOrHeightAreLoggedAndDropped)
{
    open();
    // An image without width has no height either.
    for (const QSize size : {QSize(0, 48), QSize(64, 0)}) {
        frameThen(1000, size);
        EXPECT_TRUE(detector()->seen.isEmpty());
    }
    // Both sizes log the same "0x0" text. Then a valid frame at 2000 ms is looked at.
    EXPECT_TRUE(messages.contains(u"Invalid image dimensions: 0x0"_s));
    frameThen(1000);
    EXPECT_EQ(detector()->seen.size(), 1);
}

TEST_F(FaceScannerServiceTest, ADetectionStillRunningDropsTheNextFrames)
{
    open();
    scanner->startLiveFeed();
    clock.advance(FaceScannerService::restartPauseMs);
    detector()->hold = true;
    // The first frame starts a detection that does not end. The frame 100 ms later is dropped
    // because that detection is still running.
    frameThen(100);
    frameThen(100);
    EXPECT_EQ(detector()->seen.size(), 1);
    // The held callback is taken out before being called, so the detector keeps no reference to
    // it. The frame at +200 comes after the answer and is looked at.
    std::exchange(detector()->held, nullptr)(success(QList<DetectedFace>{DetectedFace{}}));
    EXPECT_EQ(scanner->state().detectedFaceCount(), 1);
    frameThen(100);
    EXPECT_EQ(detector()->seen.size(), 2);
}

TEST_F(FaceScannerServiceTest, StartingAndStoppingTwiceDoesNothingMore)
{
    open();
    // Stopping a feed that was never started closes no detector.
    scanner->stopLiveFeed();
    EXPECT_EQ(detector()->closes, 0);

    scanner->startLiveFeed();
    scanner->startLiveFeed();
    clock.advance(FaceScannerService::restartPauseMs);
    EXPECT_TRUE(scanner->state().isScanningStarted);
    // The second start while the first waits for its pause adds no further stop of the stream.
    EXPECT_EQ(controller()->events.count(u"stopStream"_s), 1);

    // A detection start while another waits for its pause does nothing.
    scanner->startFaceDetectionOnly();
    scanner->startFaceDetectionOnly();
    clock.advance(FaceScannerService::restartPauseMs);
    EXPECT_EQ(controller()->events.count(u"stopStream"_s), 2);
    EXPECT_FALSE(scanner->state().isScanningStarted);
}

// Releasing the camera ends scanning and closes the detector exactly once.
TEST_F(FaceScannerServiceTest, ReleasingTheCameraStopsTheScan)
{
    open();
    scanner->startLiveFeed();
    clock.advance(FaceScannerService::restartPauseMs);
    bool released = false;
    camera.disposeCamera([&released] { released = true; });
    ASSERT_TRUE(waitUntil([&released] { return released; }));
    EXPECT_FALSE(scanner->state().isScanningStarted);
    EXPECT_EQ(detector()->closes, 1);
}

TEST_F(FaceScannerServiceTest, ReleaseDropsTheDetectorAndLetsTheCameraGo)
{
    open();
    QPointer<CountingDetector> used = detector();
    std::optional<Result<Unit>> done;
    scanner->releaseScanner([&done](const Result<Unit> &r) { done = r; });
    // The detector is dropped at once, but the camera is let go only after the restart pause has
    // passed.
    EXPECT_EQ(scanner->state().faceDetector, nullptr);
    EXPECT_NE(camera.state().controller(), nullptr);
    clock.advance(FaceScannerService::restartPauseMs);
    ASSERT_TRUE(waitUntil([&done] { return done.has_value(); }));
    EXPECT_TRUE(done->isRight());
    EXPECT_EQ(camera.state().controller(), nullptr);
    EXPECT_TRUE(waitUntil([&used] { return used.isNull(); }));
    // The targets stay as they were.
    EXPECT_EQ(scanner->state().verifyImageEntity, VerfiyImageEntity::faceTargets());
}

TEST_F(FaceScannerServiceTest, TheDetectorGoesWithTheScanner)
{
    open();
    QPointer<CountingDetector> used = detector();
    // onDispose closes the detector and clears it from the state. The object itself is deleted
    // only after the scanner goes.
    scanner->onDispose();
    EXPECT_EQ(used->closes, 1);
    EXPECT_EQ(scanner->state().faceDetector, nullptr);
    scanner.reset();
    EXPECT_TRUE(waitUntil([&used] { return used.isNull(); }));
}

// The scanner the application builds: on the desktop it looks at frames but
// never finds a face, so no target is ever completed.
TEST(FaceScannerOnTheDesktop, NeverFindsAFace)
{
    MessageCatcher messages;
    ProviderContainer container;
    auto *clock = new ManualClock;
    // The clock and camera backend are overridden before any provider is read. Frames then follow
    // this clock.
    container.overrideWith(clockProvider, clock);
    auto *backend = new FakeCameraBackend;
    backend->cameras = {FakeCameraBackend::camera(u"front"_s, LensDirection::Front)};
    backend->frameClock = clock;
    container.overrideWith(cameraBackendProvider, backend);
    // Keeping the subscription for the whole test holds the scanner provider while the camera is
    // used.
    ProviderSubscription held = container.watch(faceScannerServiceProvider);
    auto *scanner = qobject_cast<FaceScannerService *>(container.read(faceScannerServiceProvider));
    auto *camera = qobject_cast<CameraService *>(container.read(cameraServiceProvider));
    ASSERT_NE(scanner, nullptr);
    ASSERT_NE(camera, nullptr);
    bool opened = false;
    camera->initializeCamera(LensDirection::Front, [&opened] { opened = true; });
    ASSERT_TRUE(waitUntil([&opened] { return opened; }));
    ASSERT_NE(qobject_cast<UnavailableFaceDetector *>(scanner->state().faceDetector), nullptr);
    clock->advance(3000);
    // After three seconds of frames, the unavailable detector has logged that a frame could not be
    // used as its input. Once scanning starts, it logs that detection is not supported.
    EXPECT_TRUE(messages.contains(u"could not be turned into the face detector's input"_s));
    scanner->startLiveFeed();
    clock->advance(1000);
    EXPECT_TRUE(messages.contains(u"Face detection is not supported"_s));
    EXPECT_EQ(scanner->state().detectedFaceCount(), 0);
    EXPECT_FALSE(scanner->state().verifyImageEntity.isComplete());
}

// The face scan page: the camera opens when the page starts, goes (through
// the scanner) when the application becomes inactive and opens again when
// it comes back with targets left.
TEST(FaceScanPage, FollowsTheApplicationGoingAwayAndComingBack)
{
    MessageCatcher messages;
    ProviderContainer container;
    auto *clock = new ManualClock;
    container.overrideWith(clockProvider, clock);
    // No face models to load: the camera opens as soon as the page starts.
    container.overrideWith(faceVerifyProviderProvider, new SessionFaceModels);
    auto *backend = new FakeCameraBackend;
    backend->cameras = {FakeCameraBackend::camera(u"front"_s, LensDirection::Front)};
    container.overrideWith(cameraBackendProvider, backend);
    FaceScanPageModel page(&container, nullptr);
    ASSERT_NE(page.camera(), nullptr);
    ASSERT_NE(page.scanner(), nullptr);

    page.start();
    ASSERT_TRUE(waitUntil([&page] { return page.camera()->state().previewReady(); }));
    EXPECT_EQ(page.scanner()->state().cameraController, page.camera()->state().controller());

    // The controller stays until the scanner's restart pause has passed. Then the camera is
    // released and the detector dropped.
    page.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_NE(page.camera()->state().controller(), nullptr);
    clock->advance(FaceScannerService::restartPauseMs);
    ASSERT_TRUE(waitUntil([&page] { return page.camera()->state().controller() == nullptr; }));
    EXPECT_EQ(page.scanner()->state().faceDetector, nullptr);

    page.applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&page] { return page.camera()->state().previewReady(); }));
    // Coming back active opens a second controller.
    EXPECT_EQ(backend->created.size(), 2);
}

namespace {

// A view whose start holds the busy flag until the test lets it end.
class HeldFeed : public FaceFeed
{
public:
    using FaceFeed::FaceFeed;
    std::function<void()> pending;

protected:
    void startCamera(const std::function<void()> &done) override { pending = done; }
};

} // namespace

TEST(FaceFeed, AStopWaitsForAnotherViewsStartAtMostTwoSeconds)
{
    ManualClock clock;
    FaceFeed plain(&clock, nullptr);
    plain.start();
    // A plain start ends at once, leaving the busy flag clear.
    EXPECT_FALSE(FaceFeed::isBusy());

    HeldFeed starting(&clock, nullptr);
    FaceFeed stopping(&clock, nullptr);
    bool stopped = false;
    starting.start();
    // isBusy is static, so one view's start holds up another view's stop.
    ASSERT_TRUE(FaceFeed::isBusy());
    stopping.stop([&stopped] { stopped = true; });
    clock.advance(1000);
    EXPECT_FALSE(stopped);
    // The start ends: the stop follows at its next check.
    std::exchange(starting.pending, nullptr)();
    // The stop checks every pollMs, so it ends at the first check after the start has finished.
    clock.advance(FaceFeed::pollMs);
    EXPECT_TRUE(stopped);

    // A start that never ends holds a stop for two seconds only.
    stopped = false;
    starting.start();
    stopping.stop([&stopped] { stopped = true; });
    // Just before longestWaitMs the stop still waits. The next check passes the limit, and the
    // stop ends even though the start has not.
    clock.advance(FaceFeed::longestWaitMs - 20);
    EXPECT_FALSE(stopped);
    clock.advance(FaceFeed::pollMs);
    EXPECT_TRUE(stopped);
    // Ending the held start afterwards clears the busy flag.
    std::exchange(starting.pending, nullptr)();
    EXPECT_FALSE(FaceFeed::isBusy());
}
