/*
 * Follows the camera holder's state and, whenever an open front camera appears, points the scanner
 * at it, starts a detection-only frame stream and makes a new detector. Frames from the stream are
 * thinned by a monotonic clock and passed, one detection at a time, to the detector, whose answer
 * replaces the detected faces in the state. Starting a stream first stops one that is running and
 * waits restartPauseMs before installing the new frame handler. A generation counter lets a newer
 * start or disposal cancel a pending one. Releasing stops scanning, drops the detector and asks
 * the camera holder to dispose the camera after the same pause.
 */
#include "features/camera/domain/FaceScannerService.h"

#include "core/logging/Logger.h"
#include "core/time/Clock.h"
#include "features/camera/domain/CameraService.h"

using namespace Qt::StringLiterals;

namespace exam {

FaceScannerService::FaceScannerService(CameraService *camera, Clock *clock, DetectorFactory detectors, QObject *parent)
    : SessionFaceScanner(parent)
    , _camera(camera)
    , _clock(clock)
    , _detectors(std::move(detectors))
{
    if (_camera) {
        // Only later changes count, not the camera as it is now.
        _lastCamera = _camera->state();
        connect(_camera, &Notifier::stateChanged, this, &FaceScannerService::cameraChanged);
    }
}

FaceScannerService::~FaceScannerService()
{
    // Closes the detector still held, so its resources are freed even when no release ran.
    if (_state.faceDetector)
        _state.faceDetector->close();
}

void FaceScannerService::cameraChanged()
{
    const CameraState previous = _lastCamera;
    const CameraState &next = _camera->state();
    _lastCamera = next;
    CameraController *controller = next.controller();
    // Reacts to a front controller that is new or that the holder marks initialised. Because of
    // the second condition, every camera state notification restarts detection while the front
    // camera stays open. A back camera leaves the scanner untouched.
    if (controller && (controller != previous.controller() || next.isCameraInitialized)
        && controller->description().lensDirection == LensDirection::Front) {
        FaceScannerState scanner = _state;
        scanner.cameraController = controller;
        setState(scanner);
        startFaceDetectionOnly();
        if (_detectors) {
            // The detector of an earlier camera goes without being closed.
            if (_state.faceDetector)
                _state.faceDetector->deleteLater();
            scanner = _state;
            scanner.faceDetector = _detectors(this);
            setState(scanner);
        }
    }
    // Scanning stops only on the change from initialised to not initialised, not on every
    // notification that shows a closed camera.
    if (previous.isCameraInitialized != next.isCameraInitialized && !next.isCameraInitialized)
        stopLiveFeed();
}

void FaceScannerService::startFaceDetectionOnly(std::function<void()> done)
{
    if (!done)
        done = [] {};
    // Skipped while another start is still installing its stream, or after disposal; `done` still
    // runs.
    if (_starting || _disposed) {
        done();
        return;
    }
    FaceScannerState next = _state;
    // Clearing the scan flag makes frames from a running scanning stream be ignored, because
    // onFrame drops scanning frames while the flag is false.
    next.isScanningStarted = false;
    setState(next);
    logger().debug(u"=== Starting Face Detection Only ==="_s);
    startStream(Mode::DetectionOnly, [done](const QString &error) {
        if (!error.isEmpty())
            logger().error(u"Error starting face detection: "_s + error);
        done();
    });
}

void FaceScannerService::startLiveFeed()
{
    // The flag is set before the stream starts, so a second call made meanwhile does nothing; a
    // failed start sets it back.
    if (_state.isScanningStarted || _disposed)
        return;
    FaceScannerState next = _state;
    next.isScanningStarted = true;
    setState(next);
    logger().debug(u"=== Starting Live Feed Scanning ==="_s);
    QPointer<FaceScannerService> self(this);
    startStream(Mode::Scanning, [self](const QString &error) {
        if (error.isEmpty())
            return;
        logger().error(u"Error starting live feed: "_s + error);
        if (self) {
            FaceScannerState back = self->_state;
            back.isScanningStarted = false;
            self->setState(back);
        }
    });
}

void FaceScannerService::startStream(Mode mode, const std::function<void(const QString &)> &done)
{
    QPointer<CameraController> controller = _state.cameraController;
    if (!controller || !controller->isInitialized()) {
        // With no open controller the start is reported as done without error, and no stream is
        // installed.
        done({});
        return;
    }
    // A later start, or disposal, bumps the counter, so this start's pending install finds a
    // different number and ends without touching the controller.
    const quint64 generation = ++_generation;
    _starting = true;
    QPointer<FaceScannerService> self(this);
    auto finish = [self, done](const QString &error) {
        if (self)
            self->_starting = false;
        done(error);
    };
    auto install = [self, controller, mode, generation, finish] {
        if (!self || self->_generation != generation) {
            finish({});
            return;
        }
        if (!controller) {
            finish(u"the camera went away"_s);
            return;
        }
        controller->startImageStream(
            [self, mode](const QImage &frame) {
                if (self)
                    self->onFrame(mode, frame);
            },
            [finish](const CameraResult<Unit> &started) {
                finish(started.isLeft() ? started.left().code + u" - "_s + started.left().description : QString());
            });
    };
    // A controller that is not streaming gets the new handler right away, with no pause.
    if (!controller->isStreamingImages()) {
        install();
        return;
    }
    logger().debug(u"Camera already streaming images, stopping existing stream"_s);
    QPointer<Clock> clock = _clock;
    // If the service or the clock is gone, the install runs at once; install then checks the
    // service itself.
    controller->stopImageStream([self, clock, install](const CameraResult<Unit> &) {
        if (self && clock)
            clock->callAfter(restartPauseMs, self.data(), install);
        else
            install();
    });
}

void FaceScannerService::onFrame(Mode mode, const QImage &frame)
{
    const CameraController *controller = _state.cameraController;
    if (!controller || !controller->isInitialized())
        return;
    // Detection-only frames stop after disposal, while scanning frames are governed by the scan
    // flag instead.
    if (mode == Mode::DetectionOnly && _disposed)
        return;
    if (mode == Mode::Scanning && !_state.isScanningStarted)
        return;
    const qint64 gap = mode == Mode::DetectionOnly ? detectionGapMs : scanningGapMs;
    const qint64 now = _clock ? _clock->monotonicMs() : 0;
    // The timestamp is shared by both modes. In detection-only mode, frames at 5000 and 5600 ms
    // give one pass at 5000, because 600 is under the 1000 ms gap, and the next frame passes at
    // 6000.
    if (_lastFrameMs && now - *_lastFrameMs < gap)
        return;
    // The time is taken before the frame is checked, so an empty or rejected frame still uses up
    // its slot.
    _lastFrameMs = now;
    if (frame.width() < 1 || frame.height() < 1) {
        logger().error(u"Invalid image dimensions: %1x%2"_s.arg(frame.width()).arg(frame.height()));
        return;
    }
    // Only detection-only frames are checked against the detector; scanning frames go straight to
    // detection.
    if (mode == Mode::DetectionOnly && (!_state.faceDetector || !_state.faceDetector->acceptsFrame(frame))) {
        logger().error(u"The camera frame could not be turned into the face detector's input"_s);
        return;
    }
    runDetection(frame);
}

void FaceScannerService::runDetection(const QImage &frame)
{
    // Only one detection runs at a time, and frames arriving meanwhile are dropped rather than
    // queued.
    if (_detecting)
        return;
    FaceDetector *detector = _state.faceDetector;
    if (!detector) {
        logger().error(u"Error during face detection: no face detector"_s);
        return;
    }
    _detecting = true;
    QPointer<FaceScannerService> self(this);
    detector->detect(frame, [self](const Result<QList<DetectedFace>> &faces) {
        if (!self)
            return;
        // The busy flag is cleared on failure too, so the next frame can try again.
        self->_detecting = false;
        if (faces.isLeft()) {
            logger().error(u"Error during face detection: "_s + faces.left());
            return;
        }
        FaceScannerState next = self->_state;
        next.detectedFaces = faces.right();
        self->setState(next);
    });
}

void FaceScannerService::stopLiveFeed()
{
    if (!_state.isScanningStarted)
        return;
    FaceScannerState next = _state;
    next.isScanningStarted = false;
    setState(next);
    // The detector is closed but kept in the state; it is cleared only by dropDetector or replaced
    // by cameraChanged.
    if (_state.faceDetector)
        _state.faceDetector->close();
    logger().debug(u"=== Stopping Live Feed Scanning ==="_s);
}

void FaceScannerService::dropDetector(bool close)
{
    FaceDetector *detector = _state.faceDetector;
    // Nothing to do when no detector is held, so calling this twice is harmless.
    if (!detector)
        return;
    if (close)
        detector->close();
    detector->deleteLater();
    FaceScannerState next = _state;
    next.faceDetector = nullptr;
    setState(next);
}

void FaceScannerService::releaseScanner(SessionDone done)
{
    FaceScannerState next = _state;
    next.isProcessing = false;
    setState(next);
    stopLiveFeed();
    // No close here: stopLiveFeed has already closed the detector if a scan was running.
    dropDetector(false);
    // The release goes on even if the scanner goes meanwhile: the camera
    // holder outlives it.
    QPointer<CameraService> camera = _camera;
    if (!camera || !_clock) {
        done(success(Unit{}));
        return;
    }
    // The pause matches the stream restart pause. The camera holder is the timer's context, so the
    // disposal is tied to the holder and not to this scanner.
    _clock->callAfter(restartPauseMs, camera.data(), [camera, done] {
        // The cast picks the disposeCamera overload that takes a plain callback over the
        // SessionDone one.
        camera->disposeCamera(static_cast<std::function<void()>>([done] { done(success(Unit{})); }));
    });
}

void FaceScannerService::onDispose()
{
    _disposed = true;
    // Bumping the counter cancels any stream start that is still waiting to install.
    ++_generation;
    dropDetector(true);
}

} // namespace exam
