#include "capture/LiveCameraCapture.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QCameraFormat nearestFormat(const QCameraDevice &device, QSize size, int fps)
{
    const auto distance = [&](const QCameraFormat &format) {
        const QSize resolution = format.resolution();
        const float rate = std::clamp(float(fps), format.minFrameRate(), format.maxFrameRate());
        return std::abs(resolution.width() - size.width()) + std::abs(resolution.height() - size.height())
               + 10 * int(std::lround(std::abs(rate - float(fps))));
    };
    QCameraFormat best;
    for (const QCameraFormat &format : device.videoFormats()) {
        if (best.isNull() || distance(format) < distance(best))
            best = format;
    }
    return best;
}

} // namespace

LiveCameraCapture::LiveCameraCapture(QSize size, int fps, QObject *parent)
    : LiveVideoCapture(parent)
    , _size(size)
    , _fps(std::max(1, fps))
{
}

LiveCameraCapture::~LiveCameraCapture()
{
    stop();
}

bool LiveCameraCapture::start()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        setError(u"This computer has no camera."_s);
        return false;
    }
    _camera = std::make_unique<QCamera>(device);
    const QCameraFormat format = nearestFormat(device, _size, _fps);
    if (!format.isNull())
        _camera->setCameraFormat(format);
    _session = std::make_unique<QMediaCaptureSession>();
    _sink = std::make_unique<QVideoSink>();
    _session->setCamera(_camera.get());
    _session->setVideoSink(_sink.get());
    connect(_sink.get(), &QVideoSink::videoFrameChanged, this, &LiveCameraCapture::onFrame);
    _clock.start();
    _nextDueUs = 0;
    _camera->start();
    if (_camera->error() != QCamera::NoError) {
        setError(_camera->errorString());
        stop();
        return false;
    }
    // Later failures (the camera unplugged or taken) end the capture.
    connect(_camera.get(), &QCamera::errorOccurred, this, &LiveCameraCapture::onError);
    return true;
}

void LiveCameraCapture::stop()
{
    if (_camera) {
        _camera->disconnect(this);
        _camera->stop();
    }
    if (_sink)
        _sink->disconnect(this);
    // Deleted later: stop() may run inside one of their signals.
    for (QObject *object : std::initializer_list<QObject *>{_session.release(), _sink.release(), _camera.release()}) {
        if (object)
            object->deleteLater();
    }
}

void LiveCameraCapture::onFrame(const QVideoFrame &frame)
{
    // Cameras often run faster than asked (or offer no slower format): pass
    // on a frame only once its slot is due, keeping the slots on a fixed
    // grid so that the average rate is the asked one.
    const qint64 now = _clock.nsecsElapsed() / 1000;
    const qint64 interval = 1'000'000 / _fps;
    if (now + interval / 4 < _nextDueUs)
        return;
    _nextDueUs = std::max(_nextDueUs, now - interval / 2) + interval;
    emit frameCaptured(frame);
}

void LiveCameraCapture::onError()
{
    const QString message = _camera ? _camera->errorString() : QString();
    stop();
    fail(message.isEmpty() ? u"The camera stopped."_s : message);
}

} // namespace exam
