/*
 * Drives one Qt camera. openDevice builds a capture session that joins the camera, a video sink, a
 * JPEG image capture, a recorder and, when asked for, the default microphone. It then waits for
 * the camera to become active, to fail, or to miss a ten-second deadline. The pending open
 * callback lives in _opening and is consumed once, by finishOpen or by the destructor. Frames from
 * the sink are thinned to the settings' rate and handed to the base class. Pictures and recordings
 * write uniquely named files in the temporary folder, and tearDown drops every Qt object before
 * each open and after a failed one.
 */
#include "features/camera/data/QtCameraController.h"

#include "core/time/Clock.h"
#include "core/time/Timer.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QHash>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// How long a device may take to start before the open counts as failed.
constexpr int openDeadlineMs = 10000;

// Returns a null device when no current video input has this id, which openDevice reports as
// CameraNotFound.
QCameraDevice deviceWithId(const QString &id)
{
    for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
        if (QString::fromUtf8(device.id()) == id)
            return device;
    }
    return {};
}

// The device's format nearest the preset that still gives the frame rate.
QCameraFormat formatFor(const QCameraDevice &device, const CaptureSettings &settings)
{
    // Among formats whose maximum frame rate reaches the wanted rate, this takes the one whose
    // pixel count is nearest 1280×720 or 640×480. For example, when 640×480 (307200 pixels) at 30
    // fps is wanted, a 30 fps 800×600 format (distance 172800) beats a 30 fps 1280×720 one
    // (distance 614400), and a 15 fps 640×480 is skipped. Ties keep the first listed. If no format
    // reaches the rate, a null format comes back and the device keeps its default.
    const QSize wanted = settings.resolution == CaptureSettings::Resolution::High ? QSize(1280, 720) : QSize(640, 480);
    QCameraFormat best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QCameraFormat &format : device.videoFormats()) {
        if (format.maxFrameRate() < float(settings.framesPerSecond))
            continue;
        const qint64 distance = std::abs(qint64(format.resolution().width()) * format.resolution().height()
                                         - qint64(wanted.width()) * wanted.height());
        if (distance < bestDistance) {
            best = format;
            bestDistance = distance;
        }
    }
    return best;
}

// Qt names no permission or busy state of its own; the system's text says it.
CameraError cameraError(const QString &text)
{
    // The checks run in this order, so a text naming both permission and busy counts as access
    // denied.
    if (text.contains(u"permission"_s, Qt::CaseInsensitive) || text.contains(u"access denied"_s, Qt::CaseInsensitive))
        return {u"CameraAccessDenied"_s, text};
    if (text.contains(u"busy"_s, Qt::CaseInsensitive) || text.contains(u"in use"_s, Qt::CaseInsensitive))
        return {u"CameraBusy"_s, text};
    return {u"CameraError"_s, text};
}

QString newMediaPath(const QString &suffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // A fresh UUID on each call keeps pictures and recordings from overwriting each other.
    return QDir(folder).filePath(u"camera-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

} // namespace

QtCameraController::QtCameraController(const CameraDescription &camera, const CaptureSettings &settings, Clock *clock,
                                       QObject *parent)
    : CameraController(camera, settings, parent)
    , _clock(clock)
{
}

QtCameraController::~QtCameraController()
{
    // An open still waiting must still end, or whoever waits for it hangs.
    if (CameraDone done = std::exchange(_opening, nullptr))
        done(CameraResult<Unit>::left({u"CameraReleased"_s, u"The camera was let go while it opened"_s}));
    tearDown();
}

void QtCameraController::openDevice(CameraDone done)
{
    // Opening again first drops any previous session, so a controller holds one set of Qt objects
    // at a time.
    tearDown();
    const QCameraDevice device = deviceWithId(description().id);
    if (device.isNull()) {
        done(CameraResult<Unit>::left({u"CameraNotFound"_s, u"The camera is no longer there"_s}));
        return;
    }
    // From here the callback is pending: the active signal, a camera error or the deadline answers
    // it through finishOpen.
    _opening = std::move(done);
    _camera = new QCamera(device, this);
    const QCameraFormat format = formatFor(device, settings());
    if (!format.isNull())
        _camera->setCameraFormat(format);
    _session = new QMediaCaptureSession(this);
    _session->setCamera(_camera);
    _sink = new QVideoSink(this);
    _session->setVideoSink(_sink);
    _capture = new QImageCapture(this);
    _capture->setFileFormat(QImageCapture::JPEG);
    _session->setImageCapture(_capture);
    _recorder = new QMediaRecorder(this);
    _session->setRecorder(_recorder);
    // Audio is attached only when the settings ask for it and a default input exists; otherwise
    // the session has no audio input.
    if (settings().audio && !QMediaDevices::defaultAudioInput().isNull()) {
        _audio = new QAudioInput(this);
        _session->setAudioInput(_audio);
    }

    connect(_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        // Frames that come sooner than the rate allows are dropped. At 30 fps the gap is 1000 / 30
        // = 33 ms, so a frame 20 ms after the last kept one is skipped. std::max keeps a zero rate
        // from dividing by zero.
        const int gapMs = 1000 / std::max(1, settings().framesPerSecond);
        const qint64 now = _clock ? _clock->monotonicMs() : 0;
        if (_lastFrameMs && now - *_lastFrameMs < gapMs)
            return;
        _lastFrameMs = now;
        deliverFrame(frame.toImage());
    });
    connect(_camera, &QCamera::activeChanged, this, [this](bool active) {
        // Only an activation while an open is pending counts; later changes of the active state
        // are ignored here.
        if (active && _opening)
            finishOpen(CameraResult<Unit>::right({}));
    });
    connect(_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        // An error during the open fails the open. After that, errors reach listeners as
        // errorOccurred instead.
        if (_opening)
            finishOpen(CameraResult<Unit>::left(cameraError(text)));
        else
            emit errorOccurred(cameraError(text));
    });
    connect(_recorder, &QMediaRecorder::errorOccurred, this, [this](QMediaRecorder::Error, const QString &text) {
        // A recorder error ends the recording. A pending stop gets the error; with no stop
        // pending, the error is emitted.
        setRecording(false);
        const CameraError error{u"RecordingFailed"_s, text};
        if (FileDone stopped = std::exchange(_recordingStopped, nullptr))
            stopped(CameraResult<QString>::left(error));
        else
            emit errorOccurred(error);
    });
    connect(_recorder, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
        if (state != QMediaRecorder::StoppedState)
            return;
        // The stopped state answers a pending stop with the file the recorder actually wrote,
        // which can differ from the requested location.
        setRecording(false);
        if (FileDone stopped = std::exchange(_recordingStopped, nullptr))
            stopped(CameraResult<QString>::right(_recorder->actualLocation().toLocalFile()));
    });

    // Without a clock there is no deadline, and an open that never activates or fails stays
    // pending until the controller is destroyed.
    if (_clock) {
        _openDeadline = _clock->createTimer(this);
        connect(_openDeadline, &Timer::timeout, this, [this] {
            finishOpen(CameraResult<Unit>::left({u"CameraTimeout"_s, u"The camera did not start in time"_s}));
        });
        _openDeadline->start(openDeadlineMs);
    }
    _camera->start();
}

void QtCameraController::finishOpen(const CameraResult<Unit> &result)
{
    // The callback is taken before any teardown. A failure drops the whole session, so a later
    // initialize starts from nothing.
    if (_openDeadline)
        _openDeadline->stop();
    CameraDone done = std::exchange(_opening, nullptr);
    if (result.isLeft())
        tearDown();
    if (done)
        done(result);
}

void QtCameraController::closeDevice(CameraDone done)
{
    tearDown();
    done(CameraResult<Unit>::right({}));
}

void QtCameraController::tearDown()
{
    if (_openDeadline)
        _openDeadline->stop();
    if (_camera)
        _camera->stop();
    // Each object is first disconnected from this controller so no late signal reaches the lambdas
    // above. It is then deleted on the event loop rather than at once, because tearDown can run
    // inside one of their own signal handlers, as finishOpen does on a camera error.
    for (QObject *object : std::initializer_list<QObject *>{_recorder, _capture, _audio, _sink, _session, _camera}) {
        if (object) {
            object->disconnect(this);
            object->deleteLater();
        }
    }
    _recorder = nullptr;
    _capture = nullptr;
    _audio = nullptr;
    _sink = nullptr;
    _session = nullptr;
    _camera = nullptr;
    // Reset so the first frame of the next session is never dropped.
    _lastFrameMs.reset();
}

void QtCameraController::takePicture(FileDone done)
{
    if (!_capture || !isInitialized()) {
        done(CameraResult<QString>::left({u"CameraNotInitialized"_s, u"No camera is open"_s}));
        return;
    }
    // captureToFile answers a request id, negative when the capture cannot start. The id ties the
    // later saved or error signal to this request.
    const int id = _capture->captureToFile(newMediaPath(u".jpg"_s));
    if (id < 0) {
        done(CameraResult<QString>::left({u"CaptureFailed"_s, _capture->errorString()}));
        return;
    }
    // The callback is shared so that both handlers see it: whichever fires first for this id takes
    // it, and the other then finds it empty. These connections stay until the capture object is
    // deleted.
    auto pending = std::make_shared<FileDone>(std::move(done));
    connect(_capture, &QImageCapture::imageSaved, this, [pending, id](int savedId, const QString &file) {
        if (savedId == id && *pending)
            std::exchange(*pending, nullptr)(CameraResult<QString>::right(file));
    });
    connect(_capture, &QImageCapture::errorOccurred, this,
            [pending, id](int failedId, QImageCapture::Error, const QString &text) {
                if (failedId == id && *pending)
                    std::exchange(*pending, nullptr)(CameraResult<QString>::left({u"CaptureFailed"_s, text}));
            });
}

void QtCameraController::startVideoRecording(CameraDone done)
{
    if (!_recorder || !isInitialized()) {
        done(CameraResult<Unit>::left({u"CameraNotInitialized"_s, u"No camera is open"_s}));
        return;
    }
    // Each recording gets a new .mp4 path. The base is marked as recording at once, before the
    // recorder confirms, and a recorder error clears it again.
    _recorder->setOutputLocation(QUrl::fromLocalFile(newMediaPath(u".mp4"_s)));
    _recorder->record();
    setRecording(true);
    done(CameraResult<Unit>::right({}));
}

void QtCameraController::stopVideoRecording(FileDone done)
{
    if (!_recorder || !isRecording()) {
        done(CameraResult<QString>::left({u"NotRecording"_s, u"Nothing is being recorded"_s}));
        return;
    }
    // The answer waits for the recorder's stopped state or its error handler.
    _recordingStopped = std::move(done);
    _recorder->stop();
}

} // namespace exam
