/*
 * Drives Qt Multimedia's default video input for the QR scan page. refresh caches whether any
 * video input exists. start builds a camera and a capture session that feed the given sink, and
 * stop tears both down again. Between a stop and the next start, no camera or session exists.
 */
#include "features/verify/data/SystemQrCamera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

namespace exam {

SystemQrCamera::SystemQrCamera(QObject *parent)
    : QrCamera(parent)
{
    refresh();
}

SystemQrCamera::~SystemQrCamera()
{
    stop();
}

void SystemQrCamera::refresh()
{
    const bool available = !QMediaDevices::videoInputs().isEmpty();
    // availableChanged fires only on a real change, so repeated refreshes with the same devices
    // stay silent.
    if (available == _available)
        return;
    _available = available;
    emit availableChanged();
}

void SystemQrCamera::start(QVideoSink *sink)
{
    // Stopping first keeps at most one camera and session alive, even when start is called twice
    // in a row.
    stop();
    if (!_available || !sink)
        return;
    _camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    _session = new QMediaCaptureSession(this);
    _session->setCamera(_camera);
    _session->setVideoSink(sink);
    _camera->start();
}

void SystemQrCamera::stop()
{
    if (_camera)
        _camera->stop();
    // The session goes before the camera it was given; deleting a null pointer after an earlier
    // stop does nothing.
    delete _session;
    _session = nullptr;
    delete _camera;
    _camera = nullptr;
}

} // namespace exam
