/*
 * Opening starts a repeating clock timer that draws numbered frames. Each frame goes to the
 * recording when one runs, then to the base class's stream. A picture saves the latest frame as
 * JPEG. A recording opens a FrameRecorder on a new temporary .mp4 and writes each frame with its
 * millisecond offset from the start. stopRecordingFile abandons a recording and deletes its file;
 * it runs on close, on destruction and before a new recording.
 */
#include "features/camera/demo/TestPatternCameraController.h"

#include "core/time/Clock.h"
#include "core/time/Timer.h"
#include "shared/devices/demo/TestPattern.h"
#include "videocompress/FrameRecorder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QString newStandInMediaPath(const QString &suffix)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    return QDir(folder).filePath(u"camera-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

} // namespace

TestPatternCameraController::TestPatternCameraController(const CameraDescription &camera,
                                                         const CaptureSettings &settings, Clock *clock, QObject *parent)
    : CameraController(camera, settings, parent)
    , _clock(clock)
{
}

TestPatternCameraController::~TestPatternCameraController()
{
    stopRecordingFile();
}

void TestPatternCameraController::openDevice(CameraDone done)
{
    // Without a clock there are neither frame ticks nor timestamps, so the open fails.
    if (!_clock) {
        done(CameraResult<Unit>::left({u"CameraError"_s, u"The test pattern has no clock"_s}));
        return;
    }
    // The timer is made once and reused across opens.
    if (!_frames) {
        _frames = _clock->createTimer(this);
        _frames->setRepeating(true);
        connect(_frames, &Timer::timeout, this, &TestPatternCameraController::drawNext);
    }
    // The rate is held between 1 and 60 fps. A rate of 30 gives a 33 ms tick, 0 becomes 1 (1000
    // ms), and 120 becomes 60 (16 ms).
    _frames->start(1000 / std::clamp(settings().framesPerSecond, 1, 60));
    done(CameraResult<Unit>::right({}));
}

void TestPatternCameraController::closeDevice(CameraDone done)
{
    if (_frames)
        _frames->stop();
    stopRecordingFile();
    done(CameraResult<Unit>::right({}));
}

void TestPatternCameraController::drawNext()
{
    // The index grows with each tick, so each frame is drawn with a new number.
    const QImage frame = TestPattern::frame(frameSize, _index++);
    recordFrame(frame);
    deliverFrame(frame);
}

void TestPatternCameraController::takePicture(FileDone done)
{
    // A picture needs at least one drawn frame, so a picture taken right after opening, before the
    // first tick, fails.
    if (!isInitialized() || latestFrame().isNull()) {
        done(CameraResult<QString>::left({u"CameraNotInitialized"_s, u"No camera is open"_s}));
        return;
    }
    const QString path = newStandInMediaPath(u".jpg"_s);
    if (!latestFrame().save(path, "JPEG")) {
        done(CameraResult<QString>::left({u"CaptureFailed"_s, u"The picture could not be written"_s}));
        return;
    }
    done(CameraResult<QString>::right(path));
}

void TestPatternCameraController::startVideoRecording(CameraDone done)
{
    if (!isInitialized()) {
        done(CameraResult<Unit>::left({u"CameraNotInitialized"_s, u"No camera is open"_s}));
        return;
    }
    // A recording that is already open is dropped, and its file deleted, before a new one starts.
    stopRecordingFile();
    _recordingPath = newStandInMediaPath(u".mp4"_s);
    auto recording = std::make_unique<videocompress::FrameRecorder>();
    std::string error;
    // When the open fails, the half-made file is removed and FrameRecorder's error text goes into
    // the result.
    if (!recording->open(_recordingPath.toStdU16String(), frameSize.width(), frameSize.height(), error)) {
        QFile::remove(_recordingPath);
        done(CameraResult<Unit>::left({u"RecordingFailed"_s, QString::fromStdString(error)}));
        return;
    }
    _recording = std::move(recording);
    _recordingStartMs = _clock->monotonicMs();
    setRecording(true);
    // The current frame is written at offset 0, so the file starts now rather than on the next
    // tick. When no frame has been drawn yet, its size does not match and nothing is written.
    recordFrame(latestFrame());
    done(CameraResult<Unit>::right({}));
}

void TestPatternCameraController::recordFrame(const QImage &frame)
{
    // Frames of another size are skipped, since the recorder was opened at 640×480.
    if (!_recording || frame.size() != frameSize)
        return;
    // The frame is converted to 32-bit RGB and handed over with its row stride, stamped with the
    // milliseconds since the recording started.
    const QImage pixels = frame.convertToFormat(QImage::Format_RGB32);
    std::string error;
    if (!_recording->write(pixels.constBits(), int(pixels.bytesPerLine()), _clock->monotonicMs() - _recordingStartMs,
                           error)) {
        // A failed write abandons the recording and deletes its file. No stop is pending at this
        // point, so the failure reaches listeners as errorOccurred.
        stopRecordingFile();
        setRecording(false);
        emit errorOccurred({u"RecordingFailed"_s, QString::fromStdString(error)});
    }
}

void TestPatternCameraController::stopVideoRecording(FileDone done)
{
    if (!_recording || !isRecording()) {
        done(CameraResult<QString>::left({u"NotRecording"_s, u"Nothing is being recorded"_s}));
        return;
    }
    std::string error;
    const bool closed = _recording->close(error);
    // The recorder is dropped whether or not closing worked, so a new recording can start either
    // way.
    _recording.reset();
    setRecording(false);
    if (!closed) {
        QFile::remove(_recordingPath);
        done(CameraResult<QString>::left({u"RecordingFailed"_s, QString::fromStdString(error)}));
        return;
    }
    done(CameraResult<QString>::right(_recordingPath));
}

void TestPatternCameraController::stopRecordingFile()
{
    if (!_recording)
        return;
    std::string ignored;
    // The close's error is ignored and the file is deleted, since no stop asked for it.
    _recording->close(ignored);
    _recording.reset();
    QFile::remove(_recordingPath);
}

} // namespace exam
