/*
 * Tests the demo test-pattern camera, the test-tone microphone level and the test-tone recorder,
 * each driven by a ManualClock, so frames, audio chunks and levels appear only when the clock is
 * advanced. OpenPattern lists the backend's single camera, creates its controller and initializes
 * it, as the camera service would. The recording check runs ffprobe as a separate process to read
 * back the video file.
 */
#include "ManualClock.h"
#include "Wait.h"

#include "features/camera/demo/TestPatternCameraBackend.h"
#include "features/camera/demo/TestPatternCameraController.h"
#include "features/camera/demo/TestToneMicrophoneLevel.h"
#include "features/inference/vad/demo/TestToneMicrophoneRecorder.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The test-pattern camera as the camera service opens it, on virtual time.
struct OpenPattern
{
    // The next statement uses the controller that the listing callback sets, so the constructor
    // relies on that callback running before listCameras returns. A failed ASSERT inside the
    // lambda returns only from the lambda.
    OpenPattern()
    {
        backend.listCameras([&](const CameraResult<QList<CameraDescription>> &cameras) {
            ASSERT_TRUE(cameras.isRight());
            ASSERT_EQ(cameras.right().size(), 1);
            EXPECT_EQ(cameras.right().first().lensDirection, LensDirection::Front);
            // The backend is the controller's parent, so the controller is deleted along with the
            // backend.
            controller = backend.createController(cameras.right().first(), {}, &backend);
        });
        controller->initialize([&](const CameraResult<Unit> &opened) { EXPECT_TRUE(opened.isRight()); });
    }

    // clock is declared before backend, so it is already built when the backend is given its
    // address.
    ManualClock clock;
    TestPatternCameraBackend backend{&clock};
    CameraController *controller = nullptr;
};

TEST(DeviceStandInTest, TheCameraStreamsMovingFramesOnTheClock)
{
    OpenPattern camera;
    QList<QImage> streamed;
    camera.controller->startImageStream([&](const QImage &frame) { streamed.append(frame); },
                                        [](const CameraResult<Unit> &started) { EXPECT_TRUE(started.isRight()); });
    // Nothing is streamed until the clock moves.
    EXPECT_TRUE(streamed.isEmpty());
    camera.clock.advance(1000);
    // Ten frames a second, as the capture settings ask, each unlike the one before.
    ASSERT_EQ(streamed.size(), 10);
    EXPECT_EQ(streamed.first().size(), TestPatternCameraController::frameSize);
    // Only neighbouring frames are compared, so a frame may repeat one from further back.
    for (qsizetype k = 1; k < streamed.size(); ++k)
        EXPECT_NE(streamed[k], streamed[k - 1]) << k;

    // Released, it sends nothing more.
    camera.controller->release([](const CameraResult<Unit> &released) { EXPECT_TRUE(released.isRight()); });
    // A further second after release adds no frames, so the count stays at 10.
    camera.clock.advance(1000);
    EXPECT_EQ(streamed.size(), 10);
}

TEST(DeviceStandInTest, APictureAndARecordingAreFilesThatOthersRead)
{
    OpenPattern camera;
    camera.clock.advance(200);
    std::optional<CameraResult<QString>> picture;
    camera.controller->takePicture([&](const CameraResult<QString> &file) { picture = file; });
    ASSERT_TRUE(picture && picture->isRight());
    EXPECT_EQ(QImage(picture->right()).size(), TestPatternCameraController::frameSize);
    QFile::remove(picture->right());

    camera.controller->startVideoRecording([](const CameraResult<Unit> &started) { EXPECT_TRUE(started.isRight()); });
    EXPECT_TRUE(camera.controller->isRecording());
    // The recording runs for 4000 ms of virtual time, which matches the 4.000000 duration ffprobe
    // is expected to report.
    camera.clock.advance(4000);
    std::optional<CameraResult<QString>> recording;
    camera.controller->stopVideoRecording([&](const CameraResult<QString> &file) { recording = file; });
    ASSERT_TRUE(recording && recording->isRight());
    EXPECT_FALSE(camera.controller->isRecording());

    // A video FFmpeg reads on every system: each frame drawn meanwhile, ten a
    // second, as long as the recording ran.
    QProcess probe;
    // The csv output gives codec, width, height and packet count for the stream, followed by the
    // format duration. simplified() turns the line break between them into a single space.
    probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-count_packets"_s, u"-show_entries"_s,
                               u"stream=codec_name,width,height,nb_read_packets:format=duration"_s, u"-of"_s,
                               u"csv=p=0"_s, recording->right()});
    // ffprobe has to be found on the PATH. The wait is capped at 30 seconds.
    ASSERT_TRUE(probe.waitForFinished(30'000));
    EXPECT_EQ(probe.readAllStandardOutput().simplified(), "mpeg4,640,480,41 4.000000");
    QFile::remove(recording->right());
}

TEST(DeviceStandInTest, TheMicrophoneIsHeardByTheMeterAndTheVoiceStream)
{
    ManualClock clock;
    TestToneMicrophoneLevel level(&clock);
    EXPECT_TRUE(level.hasMicrophone());
    clock.advance(200);
    // After 200 ms of tone, the level must lie strictly between 0.3 and 1.0.
    EXPECT_GT(level.level(), 0.3);
    EXPECT_LT(level.level(), 1.0);

    TestToneMicrophoneRecorder recorder(&clock);
    EXPECT_TRUE(recorder.hasPermission());
    QByteArray stream;
    QObject::connect(&recorder, &MicrophoneRecorder::chunkReady, [&](const QByteArray &chunk) { stream += chunk; });
    QSignalSpy levels(&recorder, &MicrophoneRecorder::amplitudeChanged);
    // With the amplitude reported every 100 ms, 320 ms of stream gives signals at 100, 200 and 300
    // ms: three in all.
    recorder.setAmplitudeInterval(100);
    ASSERT_TRUE(recorder.startStream({.sampleRate = 16'000, .channels = 2}));
    clock.advance(320);
    // 16-bit samples, two channels, 320 ms at 16 kHz.
    EXPECT_EQ(stream.size(), 16'000 * 320 / 1000 * 2 * 2);
    ASSERT_EQ(levels.size(), 3);
    const auto amplitude = levels.last().first().value<Amplitude>();
    EXPECT_GT(amplitude.current, -30.0);
    EXPECT_LT(amplitude.current, -10.0);

    bool stopped = false;
    // The stop callback has run by the time stop returns. Another 320 ms afterwards leaves the
    // stream at 20480 bytes.
    recorder.stop([&] { stopped = true; });
    EXPECT_TRUE(stopped);
    clock.advance(320);
    EXPECT_EQ(stream.size(), 16'000 * 320 / 1000 * 2 * 2);
}

} // namespace
