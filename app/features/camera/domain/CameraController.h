#pragma once

#include "features/camera/domain/CameraDescription.h"
#include "features/camera/domain/CameraError.h"
#include "features/camera/domain/CaptureSettings.h"

#include <QImage>
#include <QObject>

#include <functional>

namespace exam {

// One opened (or opening) camera. The platform side initialises, captures,
// records and releases; this base keeps the frame stream: every frame the
// platform delivers is shown to the preview, and handed to the stream's
// handler while a stream runs.
class CameraController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QImage latestFrame READ latestFrame NOTIFY frameArrived)
public:
    using FrameHandler = std::function<void(const QImage &)>;
    using FileDone = std::function<void(const CameraResult<QString> &)>;

    CameraController(CameraDescription description, CaptureSettings settings, QObject *parent = nullptr);
    ~CameraController() override = default;

    const CameraDescription &description() const { return _description; }
    const CaptureSettings &settings() const { return _settings; }
    bool isInitialized() const { return _initialized; }
    bool isStreamingImages() const { return bool(_handler); }
    bool isRecording() const { return _recording; }
    QImage latestFrame() const { return _latest; }

    // Opens the device; `done` reports a camera error when it cannot.
    void initialize(CameraDone done);
    // Frames go to `handler` from now on, until stopImageStream().
    void startImageStream(FrameHandler handler, const CameraDone &done);
    virtual void stopImageStream(const CameraDone &done);
    // Lets go of the device; the controller is no longer initialised.
    void release(CameraDone done);

    // A JPEG picture of the current view; answers its file.
    virtual void takePicture(FileDone done) = 0;
    virtual void startVideoRecording(CameraDone done) = 0;
    // Answers the recorded file.
    virtual void stopVideoRecording(FileDone done) = 0;

signals:
    void frameArrived();
    // A failure of an initialised camera (a recording that broke, a device
    // that went away).
    void errorOccurred(const exam::CameraError &error);

protected:
    virtual void openDevice(CameraDone done) = 0;
    virtual void closeDevice(CameraDone done) = 0;

    // For the platform side: one frame from the device.
    void deliverFrame(const QImage &frame);
    void setRecording(bool recording) { _recording = recording; }

private:
    CameraDescription _description;
    CaptureSettings _settings;
    bool _initialized = false;
    bool _recording = false;
    FrameHandler _handler;
    QImage _latest;
};

} // namespace exam
