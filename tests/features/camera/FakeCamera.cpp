/*
 * Implements the scripted camera used in tests. The backend holds the script: cameras to list,
 * open errors by camera id, the clip to return and the clock for frames. Each controller it
 * creates reads that script through a guarded pointer as it opens, captures and records. Every
 * controller call first appends a word to `events`, then answers through its callback before
 * returning. Opening with a frame clock starts a repeating timer that feeds synthetic frames until
 * the device closes. A picture saves the latest delivered frame as a JPEG.
 */
#include "FakeCamera.h"

#include "core/time/Clock.h"
#include "core/time/Timer.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace exam::testing {

namespace {

// Each call names a new file in the temp directory, so captures and clips from different calls or
// tests never overwrite each other.
QString newPath(const QString &suffix)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath(u"fake-camera-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

} // namespace

FakeCameraController::FakeCameraController(const CameraDescription &camera, const CaptureSettings &settings,
                                           FakeCameraBackend *backend, QObject *parent)
    : CameraController(camera, settings, parent)
    , _backend(backend)
{
}

void FakeCameraController::openDevice(CameraDone done)
{
    events.append(u"open"_s);
    // A failing open answers left and returns before any streaming starts, so a camera that fails
    // to open never gets frames.
    if (_backend && _backend->openErrors.contains(description().id)) {
        done(CameraResult<Unit>::left(_backend->openErrors.value(description().id)));
        return;
    }
    // Success is answered before streaming begins; with no backend or no frame clock, frames
    // arrive only through feed.
    done(CameraResult<Unit>::right({}));
    if (_backend && _backend->frameClock)
        streamFrames(_backend->frameClock, _backend->frameIntervalMs);
}

void FakeCameraController::closeDevice(CameraDone done)
{
    events.append(u"release"_s);
    // The timer is stopped, not deleted, so a later streamFrames call restarts the same timer.
    if (_frames)
        _frames->stop();
    done(CameraResult<Unit>::right({}));
}

void FakeCameraController::streamFrames(Clock *clock, int intervalMs, QSize size)
{
    // The timer is created once per controller. Later calls only restart it with the new interval,
    // and the size captured by the first call applies to every frame.
    if (!_frames) {
        _frames = clock->createTimer(this);
        _frames->setRepeating(true);
        connect(_frames, &Timer::timeout, this, [this, size] {
            QImage frame(size, QImage::Format_RGB32);
            // The hue moves 37 degrees per frame, so consecutive frames differ in colour: frame 0
            // has hue 0, frame 1 has hue 37, and frame 10 has hue 10 (370 mod 360).
            frame.fill(QColor::fromHsv((_frameNumber++ * 37) % 360, 200, 200));
            feed(frame);
        });
    }
    _frames->start(intervalMs);
}

void FakeCameraController::takePicture(FileDone done)
{
    events.append(u"picture"_s);
    const QString path = newPath(u".jpg"_s);
    // This fails when the controller isn't initialized, when no frame has been delivered yet, or
    // when the JPEG can't be written. The path is only handed back on success.
    if (!isInitialized() || latestFrame().isNull() || !latestFrame().save(path, "JPEG")) {
        done(CameraResult<QString>::left({u"CaptureFailed"_s, u"No frame to capture"_s}));
        return;
    }
    done(CameraResult<QString>::right(path));
}

void FakeCameraController::startVideoRecording(CameraDone done)
{
    events.append(u"record"_s);
    setRecording(true);
    done(CameraResult<Unit>::right({}));
}

void FakeCameraController::stopVideoRecording(FileDone done)
{
    events.append(u"stopRecording"_s);
    // The recording flag is cleared before either outcome, so a failed stop still leaves the
    // controller not recording.
    setRecording(false);
    const QString path = newPath(u".mp4"_s);
    // The result is a copy of the backend's clip. A missing backend or a clip file that can't be
    // copied answers RecordingFailed.
    if (!_backend || !QFile::copy(_backend->clipPath, path)) {
        done(CameraResult<QString>::left({u"RecordingFailed"_s, u"No clip"_s}));
        return;
    }
    done(CameraResult<QString>::right(path));
}

void FakeCameraController::stopImageStream(const CameraDone &done)
{
    // This records whether a stream was running at the call, so tests can tell a real stop from
    // one made while idle. The base class then performs the stop.
    events.append(isStreamingImages() ? u"stopStream"_s : u"stopIdleStream"_s);
    CameraController::stopImageStream(done);
}

void FakeCameraController::failRecording(const CameraError &error)
{
    // The flag is cleared before the signal, so errorOccurred handlers already see recording off.
    setRecording(false);
    emit errorOccurred(error);
}

void FakeCameraBackend::requestPermissions(std::function<void()> done)
{
    // The request is counted and granted at once; the callback runs before this call returns.
    ++permissionRequests;
    done();
}

void FakeCameraBackend::listCameras(ListDone done)
{
    // A set listError takes precedence over the cameras list.
    if (listError)
        done(CameraResult<QList<CameraDescription>>::left(*listError));
    else
        done(CameraResult<QList<CameraDescription>>::right(cameras));
}

CameraController *FakeCameraBackend::createController(const CameraDescription &camera, const CaptureSettings &settings,
                                                      QObject *parent)
{
    auto *controller = new FakeCameraController(camera, settings, this, parent);
    // Controllers are kept as QPointer, so a test can inspect the ones created and sees null once
    // one is deleted.
    created.append(controller);
    return controller;
}

CameraDescription FakeCameraBackend::camera(const QString &id, LensDirection lens)
{
    CameraDescription description;
    description.id = id;
    description.name = id;
    description.lensDirection = lens;
    return description;
}

} // namespace exam::testing
