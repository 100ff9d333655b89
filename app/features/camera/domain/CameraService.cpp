/*
 * Opens and releases the camera device through the backend as a chain of asynchronous callbacks:
 * permissions, then the camera list, then releasing any held controller, then creating and
 * initialising a new one. Each step publishes a fresh copy of the state through setState.
 * Callbacks that touch the service hold it by QPointer, so a service destroyed midway leaves its
 * state alone and still finishes `done`. Release stops the frame stream, then releases the
 * controller, then deletes it later. Capture and recording go to the published controller after a
 * check of the state, and failures of the current controller become the state's error message.
 */
#include "features/camera/domain/CameraService.h"

#include "core/logging/Logger.h"
#include "features/camera/domain/CameraErrorText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Used both as the log line and as the error message shown when the listing leaves no cameras.
const QString noCamerasText = u"No cameras found"_s;

// The failure answered when no usable controller is held, or when the backend is gone before a
// controller could be created.
CameraError notOpen()
{
    return {u"CameraNotInitialized"_s, u"No camera is open"_s};
}

} // namespace

CameraService::CameraService(CameraBackend *backend, QObject *parent)
    : SessionCamera(parent)
    , _backend(backend)
{
}

CaptureSettings CameraService::settingsFor(LensDirection lens)
{
    CaptureSettings settings;
    // Only the lens picks the resolution: a back lens gets High, anything else Medium, and every
    // other field keeps its default of 10 frames a second with audio on.
    settings.resolution = lens == LensDirection::Back ? CaptureSettings::Resolution::High
                                                      : CaptureSettings::Resolution::Medium;
    return settings;
}

void CameraService::initializeCamera(LensDirection lens, std::function<void()> done)
{
    if (!done)
        done = [] {};
    // Without a backend nothing is asked and the state stays as it was.
    if (!_backend) {
        done();
        return;
    }
    QPointer<CameraService> self(this);
    _backend->requestPermissions([self, lens, done] {
        if (!self || !self->_backend) {
            done();
            return;
        }
        self->_backend->listCameras([self, lens, done](const CameraResult<QList<CameraDescription>> &listed) {
            if (!self) {
                done();
                return;
            }
            // A failed listing is only logged and leaves the earlier list in place. If an earlier
            // open listed two cameras, this open still picks from those two.
            if (listed.isRight()) {
                CameraState next = self->_state;
                next.cameras = listed.right();
                self->setState(next);
            } else {
                logger().error(u"Camera error: %1 - %2"_s.arg(listed.left().code, listed.left().description));
            }
            const QList<CameraDescription> &cameras = self->_state.cameras;
            // The open ends here with the error message set and no controller created.
            if (cameras.isEmpty()) {
                logger().error(noCamerasText);
                CameraState next = self->_state;
                next.errorMessage = noCamerasText;
                self->setState(next);
                done();
                return;
            }
            // For example, asking for Front from [Back, Front] picks the second camera, and asking
            // for Front from [Back] falls back to the back camera.
            const auto looking = std::find_if(cameras.begin(), cameras.end(),
                                              [lens](const CameraDescription &c) { return c.lensDirection == lens; });
            const CameraDescription chosen = looking != cameras.end() ? *looking : cameras.first();
            self->initializeCameraController(chosen, [self, done](const CameraResult<Unit> &opened) {
                // A camera that failed to open is not open: only a successful
                // open marks the holder initialised, and it clears an earlier
                // failure's message.
                if (self && opened.isRight()) {
                    CameraState next = self->_state;
                    next.isCameraInitialized = true;
                    next.errorMessage.clear();
                    self->setState(next);
                }
                done();
            });
        });
    });
}

void CameraService::initializeCameraController(const CameraDescription &camera, CameraDone done)
{
    if (!done)
        done = [](const CameraResult<Unit> &) {};
    QPointer<CameraService> self(this);
    // Opening again lets go of the device held before, so no device leaks.
    releaseHeld([self, camera, done] {
        if (!self || !self->_backend) {
            // The service or the backend vanished while the old device was being released.
            done(CameraResult<Unit>::left(notOpen()));
            return;
        }
        // The service is the controller's QObject parent, so the controller is deleted with the
        // service if release never gets to it.
        CameraController *controller = self->_backend->createController(camera, settingsFor(camera.lensDirection),
                                                                        self.data());
        // Errors are shown only from the controller that is still published and open, so late
        // errors from a replaced controller, or from one still opening, are ignored.
        connect(controller, &CameraController::errorOccurred, self.data(), [self, controller](const CameraError &e) {
            if (self && self->_state.cameraController == controller && controller->isInitialized())
                self->showCameraError(e);
        });
        // The controller is published before it is open, so observers see it at once, while
        // previewReady stays false until initialisation succeeds.
        CameraState next = self->_state;
        next.cameraController = controller;
        // A camera being opened is not open yet.
        next.isCameraInitialized = false;
        self->setState(next);
        QPointer<CameraController> guard(controller);
        controller->initialize([self, guard, done](const CameraResult<Unit> &result) {
            // A failed open shows its error only if this controller is still the published one;
            // `done` gets the result either way.
            if (result.isLeft() && self && guard && self->_state.cameraController == guard)
                self->showCameraError(result.left());
            done(result);
        });
    });
}

void CameraService::disposeCamera(const std::function<void()> &done)
{
    // Clearing the flag first makes previewReady false at once, before the asynchronous release
    // finishes.
    CameraState next = _state;
    next.isCameraInitialized = false;
    setState(next);
    releaseHeld(done);
}

void CameraService::releaseHeld(const std::function<void()> &done)
{
    // The controller is captured now, so release acts on the one held at call time even if another
    // is published later.
    QPointer<CameraController> controller = _state.cameraController;
    QPointer<CameraService> self(this);
    auto drop = [self, controller, done] {
        // The state is cleared only if it still points at this controller, so a newer controller
        // published meanwhile stays in place. Dropping also ends any recording in the state.
        if (self && self->_state.cameraController == controller) {
            CameraState next = self->_state;
            next.cameraController = nullptr;
            next.isRecording = false;
            self->setState(next);
        }
        if (controller)
            controller->deleteLater();
        done();
    };
    // A controller that never opened has no stream or device to stop, so it is only dropped.
    if (!controller || !controller->isInitialized()) {
        drop();
        return;
    }
    // The stop result is ignored, and a failed release is only logged: the controller is dropped
    // in every case.
    controller->stopImageStream([self, controller, drop](const CameraResult<Unit> &) {
        if (!self || !controller) {
            drop();
            return;
        }
        controller->release([drop](const CameraResult<Unit> &released) {
            if (released.isLeft())
                logger().error(u"Camera error: %1 - %2"_s.arg(released.left().code, released.left().description));
            drop();
        });
    });
}

void CameraService::initializeCamera(SessionDone done)
{
    // The session port always opens the front camera and reports success; failures show only in
    // the state's error message.
    initializeCamera(LensDirection::Front, [done] { done(success(Unit{})); });
}

void CameraService::disposeCamera(SessionDone done)
{
    disposeCamera([done] { done(success(Unit{})); });
}

void CameraService::takePicture(CameraController::FileDone done)
{
    // Requires previewReady, meaning the open flag is set and the controller itself reports being
    // initialised.
    if (!_state.previewReady()) {
        done(CameraResult<QString>::left(notOpen()));
        return;
    }
    _state.cameraController->takePicture(std::move(done));
}

void CameraService::startRecording(const CameraDone &done)
{
    if (!_state.previewReady()) {
        done(CameraResult<Unit>::left(notOpen()));
        return;
    }
    QPointer<CameraService> self(this);
    // isRecording turns on only after the controller reports the recording started.
    _state.cameraController->startVideoRecording([self, done](const CameraResult<Unit> &started) {
        if (self && started.isRight()) {
            CameraState next = self->_state;
            next.isRecording = true;
            self->setState(next);
        }
        done(started);
    });
}

void CameraService::stopRecording(const CameraController::FileDone &done)
{
    // Checks the state's recording flag rather than previewReady, so a camera in the middle of
    // being opened again can still be asked to stop.
    if (!_state.cameraController || !_state.isRecording) {
        done(CameraResult<QString>::left(notOpen()));
        return;
    }
    QPointer<CameraService> self(this);
    // The flag is cleared whether the stop produced a file or failed.
    _state.cameraController->stopVideoRecording([self, done](const CameraResult<QString> &file) {
        if (self) {
            CameraState next = self->_state;
            next.isRecording = false;
            self->setState(next);
        }
        done(file);
    });
}

void CameraService::showCameraError(const CameraError &error)
{
    // A code missing from the table logs nothing and shows the generic message.
    const CameraErrorText text = CameraErrorText::forCode(error.code);
    if (text.logText)
        logger().error(*text.logText);
    CameraState next = _state;
    next.errorMessage = text.message;
    // The recording flag is cleared only when the controller says it is no longer recording;
    // without a controller the flag stays as it was.
    if (_state.cameraController && !_state.cameraController->isRecording())
        next.isRecording = false;
    setState(next);
}

} // namespace exam
