#pragma once

#include "features/camera/domain/CameraBackend.h"
#include "features/camera/domain/CameraState.h"
#include "features/environment/domain/ports/SessionCamera.h"

#include <QPointer>

namespace exam {

// The one holder of the camera device before and around the live session:
// lists the cameras, opens one with fixed capture settings, publishes the
// open controller and its state, and releases the device on request. Camera
// failures end up in the state's error message, never in the callers' way.
class CameraService : public exam::SessionCamera
{
    Q_OBJECT
    Q_PROPERTY(exam::CameraState state READ state NOTIFY stateChanged)
public:
    // The controllers are made by `backend`, which the service does not own.
    explicit CameraService(CameraBackend *backend, QObject *parent = nullptr);

    const CameraState &state() const { return _state; }

    // Opens the first camera looking in `lens`, or the first camera listed
    // when none does. `done` runs when the open has ended, however it ended.
    void initializeCamera(LensDirection lens, std::function<void()> done = {});
    // Releases a controller still held, then creates, publishes and
    // initialises one for `camera`; `done` gets the camera's answer.
    void initializeCameraController(const CameraDescription &camera, CameraDone done = {});
    void disposeCamera(const std::function<void()> &done);

    // The front camera; camera failures show in the state, so `done` always
    // reports success.
    void initializeCamera(SessionDone done) override;
    void disposeCamera(SessionDone done) override;

    // Capture and recording with the open camera.
    void takePicture(CameraController::FileDone done);
    void startRecording(const CameraDone &done);
    void stopRecording(const CameraController::FileDone &done);

    // The settings every controller is created with, by the camera's lens.
    static CaptureSettings settingsFor(LensDirection lens);

private:
    void setState(CameraState next) { replaceState(_state, std::move(next)); }
    // Logs the error as the table says and shows its message.
    void showCameraError(const CameraError &error);
    void releaseHeld(const std::function<void()> &done);

    QPointer<CameraBackend> _backend;
    CameraState _state;
};

} // namespace exam
