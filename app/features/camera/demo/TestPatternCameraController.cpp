#include "features/camera/demo/TestPatternCameraController.h"

#include "core/time/Clock.h"
#include "core/time/Timer.h"
#include "shared/devices/demo/TestPattern.h"

#include <QBuffer>
#include <QDir>
#include <QStandardPaths>
#include <QUuid>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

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
    if (!_clock) {
        done(CameraResult<Unit>::left({u"CameraError"_s, u"The test pattern has no clock"_s}));
        return;
    }
    if (!_sink) {
        _sink = new QVideoSink(this);
        connect(_sink, &QVideoSink::videoFrameChanged, this,
                [this](const QVideoFrame &frame) { deliverFrame(frame.toImage()); });
        _frames = _clock->createTimer(this);
        _frames->setRepeating(true);
        connect(_frames, &Timer::timeout, this, &TestPatternCameraController::drawNext);
    }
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
    QVideoFrame frame(QVideoFrameFormat(frameSize, QVideoFrameFormat::Format_BGRX8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    QImage image(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), QImage::Format_RGB32);
    TestPattern::draw(image, _index++);
    frame.unmap();
    _sink->setVideoFrame(frame);
}

void TestPatternCameraController::takePicture(FileDone done)
{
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
    stopRecordingFile();
    _recording = std::make_unique<QFile>(newStandInMediaPath(u".mjpeg"_s));
    if (!_recording->open(QIODevice::WriteOnly)) {
        const QString why = _recording->errorString();
        _recording.reset();
        done(CameraResult<Unit>::left({u"RecordingFailed"_s, why}));
        return;
    }
    if (!_recordingTick) {
        _recordingTick = _clock->createTimer(this);
        _recordingTick->setRepeating(true);
        connect(_recordingTick, &Timer::timeout, this, &TestPatternCameraController::recordFrame);
    }
    _recordingTick->start(recordingGapMs);
    setRecording(true);
    recordFrame();
    done(CameraResult<Unit>::right({}));
}

void TestPatternCameraController::recordFrame()
{
    if (!_recording || latestFrame().isNull())
        return;
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    latestFrame().save(&jpeg, "JPEG", 70);
    if (_recording->write(jpeg.data()) != jpeg.data().size()) {
        const CameraError error{u"RecordingFailed"_s, _recording->errorString()};
        stopRecordingFile();
        setRecording(false);
        emit errorOccurred(error);
    }
}

void TestPatternCameraController::stopVideoRecording(FileDone done)
{
    if (!_recording || !isRecording()) {
        done(CameraResult<QString>::left({u"NotRecording"_s, u"Nothing is being recorded"_s}));
        return;
    }
    const QString path = _recording->fileName();
    stopRecordingFile();
    setRecording(false);
    done(CameraResult<QString>::right(path));
}

void TestPatternCameraController::stopRecordingFile()
{
    if (_recordingTick)
        _recordingTick->stop();
    if (_recording)
        _recording->close();
    _recording.reset();
}

} // namespace exam
