/*
 * Keeps the state that every platform controller shares. initialize marks the controller
 * initialised only once openDevice succeeds. release clears the stream handler and the initialised
 * and recording flags before closing. deliverFrame stores each frame, signals the preview and then
 * calls the stream handler.
 */
#include "features/camera/domain/CameraController.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace exam {

CameraController::CameraController(CameraDescription description, CaptureSettings settings, QObject *parent)
    : QObject(parent)
    , _description(std::move(description))
    , _settings(settings)
{
}

void CameraController::initialize(CameraDone done)
{
    // The QPointer lets the answer arrive after the controller is gone: the flag is set only while
    // the controller lives, and done runs either way.
    QPointer<CameraController> self(this);
    openDevice([self, done = std::move(done)](const CameraResult<Unit> &result) {
        if (self && result.isRight())
            self->_initialized = true;
        done(result);
    });
}

void CameraController::startImageStream(FrameHandler handler, const CameraDone &done)
{
    if (!_initialized) {
        done(CameraResult<Unit>::left({u"CameraNotInitialized"_s, u"The camera is not open"_s}));
        return;
    }
    _handler = std::move(handler);
    done(CameraResult<Unit>::right({}));
}

void CameraController::stopImageStream(const CameraDone &done)
{
    _handler = nullptr;
    done(CameraResult<Unit>::right({}));
}

void CameraController::release(CameraDone done)
{
    _handler = nullptr;
    _initialized = false;
    _recording = false;
    closeDevice(std::move(done));
}

void CameraController::deliverFrame(const QImage &frame)
{
    // Frames that arrive before a successful open or after release are dropped.
    if (!_initialized)
        return;
    _latest = frame;
    emit frameArrived();
    // The handler may stop the stream or release the camera.
    if (FrameHandler handler = _handler)
        handler(frame);
}

} // namespace exam
