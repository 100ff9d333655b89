#pragma once

#include "features/camera/domain/CameraController.h"

#include <QFile>
#include <QPointer>

#include <memory>

class QVideoSink;

namespace exam {

class Clock;
class Timer;

// The test-pattern camera: frames drawn on the clock's timer into video
// frames that reach the same kind of video sink a real camera fills, 640×480
// at the settings' rate. A picture is the current frame as JPEG; a recording
// is Motion JPEG, one picture every 40 ms of the clock, which is the rate
// FFmpeg reads such a stream at, so the room video's compressor finds the
// recording as long as it ran.
class TestPatternCameraController : public CameraController
{
    Q_OBJECT
public:
    TestPatternCameraController(const CameraDescription &camera, const CaptureSettings &settings, Clock *clock,
                                QObject *parent = nullptr);
    ~TestPatternCameraController() override;

    void takePicture(FileDone done) override;
    void startVideoRecording(CameraDone done) override;
    void stopVideoRecording(FileDone done) override;

    static constexpr QSize frameSize{640, 480};
    static constexpr int recordingGapMs = 40;

protected:
    void openDevice(CameraDone done) override;
    void closeDevice(CameraDone done) override;

private:
    void drawNext();
    void recordFrame();
    void stopRecordingFile();

    QPointer<Clock> _clock;
    Timer *_frames = nullptr;
    Timer *_recordingTick = nullptr;
    QVideoSink *_sink = nullptr;
    qint64 _index = 0;
    std::unique_ptr<QFile> _recording;
};

} // namespace exam
