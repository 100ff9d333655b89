/*
 * Runs the room scan as a chain of asynchronous calls to the camera holder, the motion service and
 * the compressor; each step copies _state, changes the copy and publishes it with setState. Camera
 * changes hand the controller to the state, and motion changes set the unstable flag and, when the
 * pitch moves, may take a checkpoint through Processing to Completed after captureMs. Start opens
 * the camera if needed, then records and starts the sensors; stop ends the recording, compresses
 * it and then stops the sensors. Each callback carries the _scan it began with, and reset and
 * release move it on.
 */
#include "features/roomscan/domain/RoomScannerService.h"

#include "core/localization/Translator.h"
#include "core/logging/Logger.h"
#include "core/time/Clock.h"
#include "features/camera/domain/CameraService.h"
#include "features/roomscan/domain/ImuSensorService.h"
#include "features/roomscan/domain/RoomVideoCompressor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace exam {

RoomScannerService::RoomScannerService(Wiring wiring, QObject *parent)
    : SessionRoomScanner(parent)
    , _wiring(std::move(wiring))
{
    // Only later changes count, not the camera and the motion as they are now.
    if (_wiring.camera) {
        _lastCamera = _wiring.camera->state();
        connect(_wiring.camera, &Notifier::stateChanged, this, &RoomScannerService::cameraChanged);
    }
    if (_wiring.motion) {
        _lastMotion = _wiring.motion->state();
        connect(_wiring.motion, &Notifier::stateChanged, this, &RoomScannerService::motionChanged);
    }
}

// The list has one entry per checkpoint, in order: the bytes when imageFile is non-empty and
// opens, otherwise nullopt.
QList<std::optional<QByteArray>> RoomScannerService::checkpointImages() const
{
    // A checkpoint only ticks: no still image is taken, the video is sent.
    QList<std::optional<QByteArray>> images;
    for (const RequiredImageVerifyEntity &checkpoint : _state.requiredImages) {
        QFile file(checkpoint.imageFile);
        if (!checkpoint.imageFile.isEmpty() && file.open(QIODevice::ReadOnly))
            images.append(file.readAll());
        else
            images.append(std::nullopt);
    }
    return images;
}

void RoomScannerService::cameraChanged()
{
    // previous has to be copied before _lastCamera is overwritten; next still refers into the
    // camera's own state.
    const CameraState previous = _lastCamera;
    const CameraState &next = _wiring.camera->state();
    _lastCamera = next;
    CameraController *controller = next.controller();
    // Proceeds for a new controller, or for the same one once the camera reports it initialized; a
    // null controller never replaces the one held.
    if (!controller || (controller == previous.controller() && !next.isCameraInitialized))
        return;
    ScanRoomState state = _state;
    state.cameraController = controller;
    setState(state);
    configureCameraForVideo();
}

void RoomScannerService::configureCameraForVideo()
{
    // A desktop camera has no flash to switch off; what remains is knowing
    // the camera is ready to record.
    if (cameraReady())
        logger().info(u"Camera configured for video recording"_s);
}

bool RoomScannerService::cameraReady() const
{
    // Needs both a controller in the state and that controller reporting itself initialized.
    return _state.cameraController && _state.cameraController->isInitialized();
}

void RoomScannerService::motionChanged()
{
    const std::optional<ImuState> previous = _lastMotion;
    const ImuState next = _wiring.motion->state();
    _lastMotion = next;
    // The first signal always acts because previous is empty; after that the flag is recomputed
    // only when the intensity changed. Example: 0.25 against unstableIntensity 0.2 sets
    // unstableDevice.
    if (!previous || previous->motionIntensity != next.motionIntensity) {
        ScanRoomState state = _state;
        state.unstableDevice = next.motionIntensity > unstableIntensity;
        setState(state);
    }
    // A checkpoint is looked for only when the pitch itself changed.
    if (!previous || previous->pitch != next.pitch)
        checkOrientationForCapture(next);
}

std::optional<int> RoomScannerService::matchCheckpoint(const QList<RequiredImageVerifyEntity> &checkpoints,
                                                       const ImuState &m)
{
    // Matching is blocked only when isMoving is set and the intensity also exceeds the limit.
    if (m.isMoving && m.motionIntensity > captureMotionLimit)
        return std::nullopt;
    for (const RequiredImageVerifyEntity &c : checkpoints) {
        // Only Completed checkpoints are skipped, so one still in Processing can be matched again.
        if (c.status == ImageVerifyStatus::Completed)
            continue;
        // A missing yaw bound leaves that side open; the pitch bounds always apply and are
        // inclusive, so minPitch 80 and maxPitch 100 accept 80 and 100. The pitch is compared as
        // the filter accumulates it, without wrapping.
        const bool yawFits = (!c.minYaw || m.yaw >= *c.minYaw) && (!c.maxYaw || m.yaw <= *c.maxYaw);
        if (yawFits && c.minPitch <= m.pitch && m.pitch <= c.maxPitch)
            return c.id;
    }
    return std::nullopt;
}

void RoomScannerService::checkOrientationForCapture(const ImuState &m)
{
    if (!cameraReady())
        return;
    if (const std::optional<int> id = matchCheckpoint(_state.requiredImages, m))
        captureImageForOrientation(*id, m);
}

void RoomScannerService::captureImageForOrientation(int id, const ImuState &m)
{
    setCheckpointStatus(id, ImageVerifyStatus::Processing);
    // The lambda holds a copy of m and the current _scan; if a reset or release moves _scan before
    // it runs, the checkpoint is left as the reset set it.
    const auto complete = [this, id, m, scan = _scan] {
        if (scan != _scan)
            return;
        setCheckpointStatus(id, ImageVerifyStatus::Completed);
        logger().info(u"Successfully captured image for orientation %1: yaw=%2°, pitch=%3°, roll=%4°"_s.arg(id)
                          .arg(m.yaw, 0, 'f', 1)
                          .arg(m.pitch, 0, 'f', 1)
                          .arg(m.roll, 0, 'f', 1));
    };
    // Without a clock the checkpoint completes at once, inside this call.
    if (_wiring.clock)
        _wiring.clock->callAfter(captureMs, this, complete);
    else
        complete();
}

void RoomScannerService::setCheckpointStatus(int id, ImageVerifyStatus status)
{
    ScanRoomState next = _state;
    // Every checkpoint with that id changes, and the state is published even if none matched.
    for (RequiredImageVerifyEntity &checkpoint : next.requiredImages) {
        if (checkpoint.id == id)
            checkpoint.status = status;
    }
    setState(next);
}

void RoomScannerService::startRoomScanning(std::function<void()> done)
{
    logger().info(u"Starting room scanning..."_s);
    // The QPointer lets the camera's callback find the service gone, in which case only done runs.
    const auto rest = [self = QPointer(this), done = std::move(done)] {
        if (!self) {
            if (done)
                done();
            return;
        }
        self->startVideoRecording();
        ImuSensorService *motion = self->_wiring.motion;
        // Sensors already Processing are left alone, because startSensors resets the filter and
        // with it the accumulated pitch.
        if (motion && motion->state().status != ImuStatus::Processing)
            motion->startSensors();
        ScanRoomState next = self->_state;
        // The scan is marked in process as soon as recording is asked for, before the camera
        // confirms it started.
        next.inProccess = true;
        next.errorMessage.clear();
        self->setState(next);
        logger().info(u"Room scanning started successfully"_s);
        if (done)
            done();
    };
    // The camera is opened with the back lens only when not yet initialized; otherwise rest runs
    // synchronously here.
    if (_wiring.camera && !_wiring.camera->state().isCameraInitialized)
        _wiring.camera->initializeCamera(LensDirection::Back, rest);
    else
        rest();
}

void RoomScannerService::startVideoRecording(std::function<void()> done)
{
    // finish captures done by reference, so it serves only the synchronous exits; the asynchronous
    // path moves done into the camera's callback.
    const auto finish = [&done] {
        if (done)
            done();
    };
    if (!cameraReady() || !_wiring.camera) {
        logger().error(u"Camera not initialized for video recording"_s);
        finish();
        return;
    }
    if (_state.isRecordingVideo) {
        logger().warning(u"Video recording already in progress"_s);
        finish();
        return;
    }
    const auto fail = [this](const QString &error) {
        logger().error(u"Error starting video recording: "_s + error);
        ScanRoomState next = _state;
        next.isRecordingVideo = false;
        next.videoPath.reset();
        setState(next);
    };
    if (!QDir().mkpath(_wiring.videoFolder)) {
        fail(u"cannot create the folder "_s + _wiring.videoFolder);
        finish();
        return;
    }
    // Without a clock the time part of the name is 0.
    const qint64 ms = _wiring.clock ? _wiring.clock->nowUtc().toMSecsSinceEpoch() : 0;
    // Example: ms 12345 gives the folder followed by /room_scan_video_12345.mp4; this path is
    // where the compressed video goes, not where the camera records.
    const QString planned = _wiring.videoFolder + u"/room_scan_video_%1.mp4"_s.arg(ms);
    _wiring.camera->startRecording([self = QPointer(this), planned, fail, scan = _scan,
                                    done = std::move(done)](const CameraResult<Unit> &started) {
        // After a reset, a release or the service's destruction the result changes nothing, but
        // done still runs.
        if (self && scan == self->_scan) {
            if (started.isLeft()) {
                fail(started.left().description);
            } else {
                ScanRoomState next = self->_state;
                next.isRecordingVideo = true;
                next.videoPath = planned;
                next.recordedDuration = 0;
                self->setState(next);
                self->startRecordingTimer();
                logger().info(u"Video recording started: "_s + planned);
            }
        }
        if (done)
            done();
    });
}

void RoomScannerService::startRecordingTimer()
{
    // An earlier timer is dropped first, so only one ever ticks; without a clock there is none and
    // the duration stays 0.
    stopRecordingTimer();
    if (!_wiring.clock)
        return;
    _recordingTimer = _wiring.clock->createTimer(this);
    _recordingTimer->setRepeating(true);
    connect(_recordingTimer, &Timer::timeout, this, [this] {
        // The first tick after recording has ended stops the timer, so a cleared flag is enough to
        // stop the count.
        if (!_state.isRecordingVideo) {
            stopRecordingTimer();
            return;
        }
        ScanRoomState next = _state;
        // One tick a second, so recordedDuration counts whole seconds of recording.
        ++next.recordedDuration;
        setState(next);
    });
    _recordingTimer->start(1000);
}

void RoomScannerService::stopRecordingTimer()
{
    if (!_recordingTimer)
        return;
    _recordingTimer->stop();
    // deleteLater, not delete, because this can run inside the timer's own timeout slot.
    _recordingTimer->deleteLater();
    _recordingTimer = nullptr;
}

void RoomScannerService::clearVideo()
{
    ScanRoomState next = _state;
    next.inProccess = false;
    next.isRecordingVideo = false;
    next.videoPath.reset();
    next.recordedDuration = 0;
    setState(next);
}

void RoomScannerService::stopVideoRecording(std::function<void()> done)
{
    // Making done callable lets every path below call it unconditionally.
    if (!done)
        done = [] {};
    // Without a controller the flags are left as they were and done runs at once.
    if (!_state.cameraController || !_wiring.camera) {
        done();
        return;
    }
    stopRecordingTimer();
    ScanRoomState next = _state;
    // inProccess stays true through stopping and compressing; clearVideo or compressRecording
    // clears it.
    next.inProccess = true;
    next.isRecordingVideo = false;
    setState(next);
    _wiring.camera->stopRecording([self = QPointer(this), scan = _scan, done](const CameraResult<QString> &file) {
        // A stale result is never added to _files, so the file is removed here instead.
        if (!self || scan != self->_scan) {
            // Reset or released meanwhile: this recording is not wanted.
            if (file.isRight())
                QFile::remove(file.right());
            done();
            return;
        }
        if (file.isLeft()) {
            logger().error(u"Error stopping video recording: "_s + file.left().description);
            self->clearVideo();
            done();
            return;
        }
        const QString &recorded = file.right();
        // The raw recording joins _files before the existence check, so deleteVideos removes it
        // later on every path.
        self->_files.append(recorded);
        if (!QFileInfo::exists(recorded)) {
            logger().error(u"Video file does not exist: "_s + recorded);
            self->clearVideo();
            done();
            return;
        }
        self->compressRecording(recorded, done);
    });
}

void RoomScannerService::compressRecording(const QString &recorded, const std::function<void()> &done)
{
    // The compressed video goes to the path planned at start, or to room_scan_video.mp4 in the
    // folder when none was planned.
    const QString planned = _state.videoPath.value_or(_wiring.videoFolder + u"/room_scan_video.mp4"_s);
    if (!_wiring.compressor) {
        logger().error(u"Video compression failed: "_s + u"no compressor"_s);
        ScanRoomState next = _state;
        next.inProccess = false;
        next.videoPath.reset();
        next.errorMessage = Translator::instance().t(u"roomScan.compressionFailed"_s);
        setState(next);
        done();
        return;
    }
    logger().info(u"Starting video compression..."_s);
    // The output is listed before compressing, so deleteVideos also removes partial output from a
    // cancelled or failed run.
    _files.append(planned);
    _wiring.compressor->compress(
        recorded, planned,
        [self = QPointer(this), scan = _scan, planned, done](const RoomVideoCompressor::Outcome &outcome) {
            // A stale outcome leaves the state alone; its output is still in _files for
            // deleteVideos.
            if (!self || scan != self->_scan) {
                done();
                return;
            }
            ScanRoomState next = self->_state;
            next.inProccess = false;
            // Success needs both a Done outcome and the output file on disk.
            if (outcome.status == RoomVideoCompressor::Outcome::Status::Done && QFileInfo::exists(planned)) {
                next.videoPath = planned;
                self->setState(next);
                logger().info(u"Video recording stopped and compressed: "_s + planned);
                logger().info(u"Recording duration: %1 seconds"_s.arg(next.recordedDuration));
            } else {
                // The recording itself carries the room's sound: it is never
                // sent in place of the compressed video.
                logger().error(u"Video compression failed: "_s + outcome.error);
                QFile::remove(planned);
                next.videoPath.reset();
                next.errorMessage = Translator::instance().t(u"roomScan.compressionFailed"_s);
                self->setState(next);
            }
            done();
        });
}

void RoomScannerService::stopRoomScanning(std::function<void()> done)
{
    logger().info(u"Stopping room scanning..."_s);
    // The sensors stop only in rest, after the video has been stopped and compressed; a reset in
    // between leaves them and the state to the reset.
    const auto rest = [self = QPointer(this), scan = _scan, done = std::move(done)] {
        if (self && scan == self->_scan) {
            if (self->_wiring.motion)
                self->_wiring.motion->stopSensors();
            ScanRoomState next = self->_state;
            next.inProccess = false;
            self->setState(next);
            logger().info(u"Room scanning stopped"_s);
        }
        if (done)
            done();
    };
    if (_state.isRecordingVideo) {
        ScanRoomState next = _state;
        next.isRecordingVideo = false;
        setState(next);
        // With no controller stopVideoRecording calls rest at once, so the sensors still stop.
        stopVideoRecording(rest);
    } else {
        rest();
    }
}

void RoomScannerService::resetRoomScanning(const std::function<void()> &done)
{
    logger().info(u"Resetting room scanning..."_s);
    // Moving _scan first turns every pending capture, recording start, stop and compression
    // callback stale.
    ++_scan;
    stopRecordingTimer();
    if (_wiring.compressor && _wiring.compressor->isRunning())
        _wiring.compressor->cancel();
    // The flag is read before it is cleared below, and the stale callback is the only place this
    // file is removed, since it never reaches _files.
    if (_state.isRecordingVideo && _wiring.camera) {
        // The recording in flight is dropped when the camera hands it over.
        _wiring.camera->stopRecording([](const CameraResult<QString> &file) {
            if (file.isRight())
                QFile::remove(file.right());
        });
    }
    if (_wiring.motion)
        _wiring.motion->stopSensors();
    deleteVideos();
    ScanRoomState next = _state;
    for (RequiredImageVerifyEntity &checkpoint : next.requiredImages) {
        // Every checkpoint returns to Pending with count 1, so a new scan can tick it again.
        checkpoint.status = ImageVerifyStatus::Pending;
        checkpoint.isProccess = false;
        checkpoint.count = 1;
    }
    next.inProccess = false;
    next.isRecordingVideo = false;
    next.videoPath.reset();
    next.recordedDuration = 0;
    next.errorMessage.clear();
    setState(next);
    logger().info(u"Room scanning reset - all images and video cleared"_s);
    if (done)
        done();
}

void RoomScannerService::deleteVideos()
{
    for (const QString &file : std::as_const(_files)) {
        if (QFileInfo::exists(file) && !QFile::remove(file))
            logger().warning(u"Could not delete a room video: "_s + file);
    }
    _files.clear();
}

void RoomScannerService::release()
{
    // The same teardown as a reset, except that the checkpoints, duration and error stay, the
    // sensors are not stopped here, and the camera is disposed last.
    ++_scan;
    stopRecordingTimer();
    if (_wiring.compressor && _wiring.compressor->isRunning())
        _wiring.compressor->cancel();
    if (_state.isRecordingVideo && _wiring.camera) {
        _wiring.camera->stopRecording([](const CameraResult<QString> &file) {
            if (file.isRight())
                QFile::remove(file.right());
        });
    }
    deleteVideos();
    ScanRoomState next = _state;
    next.isRecordingVideo = false;
    next.inProccess = false;
    next.videoPath.reset();
    setState(next);
    // An empty callback is passed, as nothing follows the disposal.
    if (_wiring.camera)
        _wiring.camera->disposeCamera(std::function<void()>([] {}));
}

} // namespace exam
