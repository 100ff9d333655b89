#pragma once

#include "features/camera/domain/CameraBackend.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace exam {
class Clock;
class Timer;
} // namespace exam

namespace exam::testing {

class FakeCameraBackend;

// A scripted camera: opens or fails as its backend says, delivers the frames
// a test gives it (or synthetic ones on the clock), answers a picture of the
// last frame and a pre-made clip as its recording. `events` lists what was
// done to it, in order.
class FakeCameraController : public CameraController
{
    Q_OBJECT
public:
    FakeCameraController(const CameraDescription &camera, const CaptureSettings &settings, FakeCameraBackend *backend,
                         QObject *parent);

    void takePicture(FileDone done) override;
    void startVideoRecording(CameraDone done) override;
    void stopVideoRecording(FileDone done) override;
    void stopImageStream(const CameraDone &done) override;

    // One frame from the "device".
    void feed(const QImage &frame) { deliverFrame(frame); }
    // A synthetic frame of `size` every `intervalMs` of the clock's time,
    // until the camera is released.
    void streamFrames(Clock *clock, int intervalMs, QSize size = {320, 240});
    // The recording breaks with `error`.
    void failRecording(const CameraError &error);

    QStringList events;

protected:
    void openDevice(CameraDone done) override;
    void closeDevice(CameraDone done) override;

private:
    QPointer<FakeCameraBackend> _backend;
    Timer *_frames = nullptr;
    int _frameNumber = 0;
};

class FakeCameraBackend : public CameraBackend
{
    Q_OBJECT
public:
    using CameraBackend::CameraBackend;

    void requestPermissions(std::function<void()> done) override;
    void listCameras(ListDone done) override;
    CameraController *createController(const CameraDescription &camera, const CaptureSettings &settings,
                                       QObject *parent) override;

    static CameraDescription camera(const QString &id, LensDirection lens);

    QList<CameraDescription> cameras;
    // Listing fails with this error.
    std::optional<CameraError> listError;
    // Opening the camera with this id fails with the error.
    QHash<QString, CameraError> openErrors;
    // What a recording answers: a copy of this clip.
    QString clipPath;
    // Each controller starts streaming on this clock when it opens.
    QPointer<Clock> frameClock;
    int frameIntervalMs = 100;

    int permissionRequests = 0;
    QList<QPointer<FakeCameraController>> created;
};

} // namespace exam::testing
