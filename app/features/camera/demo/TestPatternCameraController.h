#pragma once

#include "features/camera/domain/CameraController.h"

#include <QPointer>

#include <memory>

namespace videocompress {
class FrameRecorder;
}

namespace exam {

class Clock;
class Timer;

// The test-pattern camera: frames drawn on the clock's timer, 640×480 at the
// settings' rate, handed on as the images a real camera's frames become.
// They are drawn as images rather than video frames: a video frame becomes
// an image through the graphics card on Windows, which under Wine gives a
// black picture. A picture is the current frame as JPEG; a recording
// is each frame at its time on the clock, written with FFmpeg as MPEG-4 in
// MP4, which the room video's compressor reads on every system.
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

protected:
    void openDevice(CameraDone done) override;
    void closeDevice(CameraDone done) override;

private:
    void drawNext();
    void recordFrame(const QImage &frame);
    void stopRecordingFile();

    QPointer<Clock> _clock;
    Timer *_frames = nullptr;
    qint64 _index = 0;
    std::unique_ptr<videocompress::FrameRecorder> _recording;
    QString _recordingPath;
    qint64 _recordingStartMs = 0;
};

} // namespace exam
