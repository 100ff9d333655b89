#include "ControlledCompressor.h"
#include "FakeCamera.h"
#include "ScriptedMotionSource.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "features/camera/CameraProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/roomscan/RoomscanProviders.h"
#include "features/roomscan/domain/ImuSensorService.h"
#include "features/roomscan/domain/RoomScannerService.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/DeviceHeaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <numbers>

using exam::testing::ControlledCompressor;
using exam::testing::ExamService;
using exam::testing::FakeCameraBackend;
using exam::testing::FakeCameraController;
using exam::testing::ScriptedMotionSource;
using exam::testing::TestContainer;
using exam::testing::waitUntil;

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

using Sensor = MotionSource::Sensor;

// The checkpoints match on the pitch alone, inclusive at both ends, the
// first one not completed in id order, and never while the device shakes.
TEST(RoomCheckpointTest, MatchingTable)
{
    struct Case
    {
        const char *name;
        double pitch;
        QList<int> completed;
        bool moving;
        double intensity;
        std::optional<int> match;
    };
    const Case cases[] = {
        {"exactly 5", 5.0, {}, false, 0, 0},
        {"exactly -5", -5.0, {}, false, 0, 0},
        {"just outside", 5.01, {}, false, 0, std::nullopt},
        {"100 while 0 is pending", 100.0, {}, false, 0, 1},
        {"395 reaches the last", 395.0, {}, false, 0, 4},
        {"405 reaches the last", 405.0, {}, false, 0, 4},
        {"a completed one is skipped", 0.0, {0}, false, 0, std::nullopt},
        {"between two", 150.0, {}, false, 0, std::nullopt},
        {"moving with intensity 2.5", 100.0, {}, true, 2.5, std::nullopt},
        {"moving but only slightly", 100.0, {}, true, 1.2, 1},
        {"shaking but not moving", 100.0, {}, false, 2.5, 1},
    };
    for (const Case &c : cases) {
        QList<RequiredImageVerifyEntity> checkpoints = ScanRoomState::checkpoints();
        for (int id : c.completed)
            checkpoints[id].status = ImageVerifyStatus::Completed;
        ImuState m;
        m.pitch = c.pitch;
        m.isMoving = c.moving;
        m.motionIntensity = c.intensity;
        EXPECT_EQ(RoomScannerService::matchCheckpoint(checkpoints, m), c.match) << c.name;
    }
}

class RoomScannerServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        ASSERT_TRUE(videos.isValid());
        machineId.open();
        machineId.write("0123456789abcdef\n");
        machineId.flush();
        DeviceHeaders::setMachineIdPath(machineId.fileName());
        env = std::make_unique<TestContainer>(service);
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        env->tokens->write(TokenStore::accessTokenKey, token, {});
        ExamModel exam;
        exam.id = 42;
        env->container.read(examProviderProvider)->selectExam(exam);

        // A recording answers a copy of this clip, as loud as a real one.
        clip.open();
        clip.write("recording with the room's sound");
        clip.flush();
        backend = new FakeCameraBackend;
        backend->cameras = {FakeCameraBackend::camera(u"back"_s, LensDirection::Back)};
        backend->clipPath = clip.fileName();
        ProviderContainer &c = env->container;
        c.overrideWith(cameraBackendProvider, backend);
        c.overrideWith(motionSourceProvider, source = new ScriptedMotionSource);
        c.overrideWith(roomVideoCompressorProvider, compressor = new ControlledCompressor);
        motionHold = c.watch(imuSensorServiceProvider);
        RoomScannerService::Wiring wiring;
        wiring.camera = camera();
        wiring.motion = c.read(imuSensorServiceProvider);
        wiring.compressor = compressor;
        wiring.clock = env->clock;
        wiring.videoFolder = videos.filePath(u"room_scan/videos"_s);
        scanner = new RoomScannerService(wiring);
        c.overrideWith(roomScannerServiceProvider, scanner);
        environmentHold = c.listen(environmentServiceProvider, [] {});
    }

    CameraService *camera() { return qobject_cast<CameraService *>(env->container.read(cameraServiceProvider)); }
    EnvironmentService *environment() { return environmentHold.get<EnvironmentService>(); }
    FakeCameraController *controller() { return backend->created.isEmpty() ? nullptr : backend->created.last(); }
    QStringList videoFiles() const
    {
        return QDir(videos.filePath(u"room_scan/videos"_s)).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    void start()
    {
        bool done = false;
        scanner->startRoomScanning([&done] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done && scanner->state().isRecordingVideo; }));
    }

    // Stops the scan and waits for the compression to begin; `stopped`
    // tells when the stop has ended.
    void stop(bool &stopped)
    {
        scanner->stopRoomScanning([&stopped] { stopped = true; });
        ASSERT_TRUE(waitUntil([&] { return compressor->isRunning(); }));
    }

    // Moves virtual time on, letting a reachability probe that started on
    // the way get its real answer (else the client counts itself offline).
    void advance(int ms)
    {
        env->clock->advance(ms);
        ProviderContainer &c = env->container;
        waitUntil([&c] {
            return !c.exists(connectivityProviderProvider) || !c.read(connectivityProviderProvider)->isProbing();
        });
    }

    // One gyroscope reading 200 ms after the last, turning by `degrees`
    // about the device's y axis.
    void turn(double degrees)
    {
        advance(200);
        source->send(Sensor::Gyroscope, 0.001, degrees * std::numbers::pi / 180.0 / 0.2, 0);
    }

    std::optional<Result<FaceVerifyResponseModel>> upload()
    {
        std::optional<Result<FaceVerifyResponseModel>> answer;
        environment()->roomVerifyExam(nullptr, {}, [&answer](const auto &result) { answer = result; });
        waitUntil([&] { return answer.has_value(); });
        return answer;
    }

    ExamService service;
    QTemporaryDir videos;
    QTemporaryFile machineId;
    QTemporaryFile clip;
    std::unique_ptr<TestContainer> env;
    FakeCameraBackend *backend = nullptr;
    ScriptedMotionSource *source = nullptr;
    ControlledCompressor *compressor = nullptr;
    RoomScannerService *scanner = nullptr;
    ProviderSubscription motionHold;
    ProviderSubscription environmentHold;
};

} // namespace

// A whole scan: the back camera records, the sweep ticks the five
// checkpoints, the stop compresses the recording and the upload sends the
// compressed video, which then goes from the disk.
TEST_F(RoomScannerServiceTest, ScanTicksCheckpointsCompressesAndUploads)
{
    start();
    ASSERT_TRUE(controller());
    EXPECT_EQ(controller()->description().lensDirection, LensDirection::Back);
    EXPECT_EQ(controller()->events.filter(u"record"_s).size(), 1);
    EXPECT_TRUE(scanner->state().inProccess);
    EXPECT_EQ(source->subscriptions(), 3);
    const QString planned = scanner->videoPath();
    EXPECT_EQ(
        planned,
        videos.filePath(u"room_scan/videos/room_scan_video_%1.mp4"_s).arg(env->clock->nowUtc().toMSecsSinceEpoch()));

    // Starting the recording again changes nothing.
    scanner->startVideoRecording();
    EXPECT_EQ(controller()->events.filter(u"record"_s).size(), 1);

    turn(0.1); // near 0°: checkpoint 0
    EXPECT_EQ(scanner->state().requiredImages[0].status, ImageVerifyStatus::Processing);
    for (int step = 0; step < 40; ++step)
        turn(10); // 100.1°, 200.1°, 300.1°, 400.1° on the way
    advance(300);
    EXPECT_TRUE(scanner->state().allCompleted());
    EXPECT_EQ(scanner->state().recordedDuration, (200 * 41 + 300) / 1000);

    bool stopped = false;
    stop(stopped);
    EXPECT_TRUE(scanner->state().inProccess);
    EXPECT_FALSE(scanner->state().isRecordingVideo);
    EXPECT_EQ(compressor->lastOutput, planned);
    const QString recorded = compressor->lastInput;
    EXPECT_TRUE(QFile::exists(recorded));
    EXPECT_FALSE(stopped);
    compressor->finish();
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_FALSE(scanner->state().inProccess);
    EXPECT_EQ(scanner->videoPath(), planned);
    EXPECT_EQ(source->subscriptions(), 0);
    EXPECT_EQ(scanner->checkpointImages(), QList<std::optional<QByteArray>>(5, std::nullopt));

    const auto answer = upload();
    ASSERT_TRUE(answer && answer->isRight());
    const QJsonArray uploads = service.requestsTo(u"/environment/room-verify-exam"_s);
    ASSERT_EQ(uploads.size(), 1);
    const QByteArray body = QByteArray::fromBase64(uploads.last()[u"rawBody"_s].toString().toLatin1());
    EXPECT_TRUE(body.contains("silent video"));
    EXPECT_FALSE(body.contains("room's sound"));
    EXPECT_TRUE(body.contains("filename=\"room_video_"));

    scanner->deleteVideos();
    EXPECT_TRUE(videoFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(recorded));
}

// A reset while the compression runs cancels it: no video is left on the
// disk, the checkpoints are pending again and the stop that started the
// compression ends without touching the new state.
TEST_F(RoomScannerServiceTest, ResetDuringCompressionCancelsAndLeavesNoFile)
{
    start();
    turn(0.1);
    advance(300);
    ASSERT_EQ(scanner->state().completedCount(), 1);
    bool stopped = false;
    stop(stopped);
    const QString recorded = compressor->lastInput;

    scanner->resetRoomScanning();
    EXPECT_EQ(compressor->cancels, 1);
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    const ScanRoomState &state = scanner->state();
    EXPECT_FALSE(state.inProccess);
    EXPECT_FALSE(state.isRecordingVideo);
    EXPECT_FALSE(state.videoPath);
    EXPECT_EQ(state.recordedDuration, 0);
    EXPECT_EQ(state.completedCount(), 0);
    EXPECT_TRUE(videoFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(recorded));
    EXPECT_EQ(source->subscriptions(), 0);

    // Nothing to send now.
    const auto answer = upload();
    ASSERT_TRUE(answer && answer->isLeft());
    EXPECT_EQ(answer->left(), u"No room images available for verification."_s);
    EXPECT_TRUE(service.requestsTo(u"/environment/room-verify-exam"_s).isEmpty());
}

// A failed compression never sends the recording, which carries the room's
// sound: the scan says why and there is nothing to upload.
TEST_F(RoomScannerServiceTest, FailedCompressionSendsNothing)
{
    start();
    bool stopped = false;
    stop(stopped);
    compressor->fail(u"decoder broke"_s);
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_FALSE(scanner->state().inProccess);
    EXPECT_FALSE(scanner->state().videoPath);
    EXPECT_FALSE(scanner->state().errorMessage.isEmpty());
    EXPECT_TRUE(videoFiles().isEmpty());

    const auto answer = upload();
    ASSERT_TRUE(answer && answer->isLeft());
    EXPECT_TRUE(service.requestsTo(u"/environment/room-verify-exam"_s).isEmpty());

    // A new scan clears the text.
    scanner->resetRoomScanning();
    EXPECT_TRUE(scanner->state().errorMessage.isEmpty());
}

// The safe exit releases the scanner: the videos go and the camera is let go.
TEST_F(RoomScannerServiceTest, ReleaseDeletesTheVideosAndTheCamera)
{
    start();
    bool stopped = false;
    stop(stopped);
    const QString recorded = compressor->lastInput;
    compressor->finish();
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    ASSERT_EQ(videoFiles().size(), 1);

    environment()->safeExitExam();
    ASSERT_TRUE(waitUntil([&] { return videoFiles().isEmpty(); }));
    EXPECT_FALSE(QFile::exists(recorded));
    EXPECT_FALSE(camera()->state().cameraController);
}

// Without a camera the recording does not start, but the sensors do and the
// scan counts as under way; a stop then compresses nothing.
TEST_F(RoomScannerServiceTest, NoCameraStillStartsTheSensors)
{
    backend->openErrors.insert(u"back"_s, {u"CameraAccessDenied"_s, u"denied"_s});
    bool done = false;
    scanner->startRoomScanning([&done] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(scanner->state().isRecordingVideo);
    EXPECT_TRUE(scanner->state().inProccess);
    EXPECT_EQ(source->subscriptions(), 3);
    bool stopped = false;
    scanner->stopRoomScanning([&stopped] { stopped = true; });
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_EQ(compressor->runs, 0);
    EXPECT_FALSE(scanner->state().inProccess);
}

// The shaking flag follows each change of the motion intensity.
TEST_F(RoomScannerServiceTest, UnstableDeviceFollowsTheIntensity)
{
    start();
    source->send(Sensor::Accelerometer, 0, 0, 10.06); // intensity 0.25
    EXPECT_TRUE(scanner->state().unstableDevice);
    source->send(Sensor::Accelerometer, 0, 0, 9.91); // mean 9.985: 0.175
    EXPECT_FALSE(scanner->state().unstableDevice);
}
