#pragma once

#include "features/camera/domain/CameraController.h"

#include <QPointer>

#include <memory>
#include <optional>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QMediaRecorder;
class QAudioInput;
class QVideoSink;

namespace exam {

class Clock;
class Timer;

// One camera through Qt Multimedia: a capture session with the camera, a
// video sink for the frames, a JPEG image capture and a recorder.
class QtCameraController : public CameraController
{
    Q_OBJECT
public:
    QtCameraController(const CameraDescription &camera, const CaptureSettings &settings, Clock *clock,
                       QObject *parent = nullptr);
    ~QtCameraController() override;

    void takePicture(FileDone done) override;
    void startVideoRecording(CameraDone done) override;
    void stopVideoRecording(FileDone done) override;

protected:
    void openDevice(CameraDone done) override;
    void closeDevice(CameraDone done) override;

private:
    void tearDown();
    void finishOpen(const CameraResult<Unit> &result);

    QPointer<Clock> _clock;
    Timer *_openDeadline = nullptr;
    CameraDone _opening;
    FileDone _recordingStopped;
    std::optional<qint64> _lastFrameMs;
    QCamera *_camera = nullptr;
    QMediaCaptureSession *_session = nullptr;
    QVideoSink *_sink = nullptr;
    QImageCapture *_capture = nullptr;
    QMediaRecorder *_recorder = nullptr;
    QAudioInput *_audio = nullptr;
};

} // namespace exam
