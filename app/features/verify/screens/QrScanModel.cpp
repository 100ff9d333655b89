/*
 * Connects the scan page's video sink to the QR camera provider and reads QR text from the sink's
 * frames. The camera starts only after enter() has run and once both a camera and a sink exist.
 * Whichever of setVideoSink, enter or recheck completes that condition starts it. Frames are
 * decoded in the background, and scannedText changes only when a different text is read. The
 * destructor stops the camera.
 */
#include "features/verify/screens/QrScanModel.h"

#include "core/threads/Background.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/data/QrFrameDecoder.h"
#include "features/verify/domain/QrCamera.h"
#include "features/verify/domain/WebSocketClient.h"

#include <QVideoFrame>

namespace exam {

QrScanModel::QrScanModel(QObject *parent)
    : QObject(parent)
{
    // The one place the page's model reads the application's container: QML
    // makes it with no arguments.
    if (ProviderContainer *container = ProviderContainer::current()) {
        _camera = container->watch(qrCameraProvider);
        if (auto *camera = _camera.get<QrCamera>())
            connect(camera, &QrCamera::availableChanged, this, &QrScanModel::cameraAvailableChanged);
    }
}

QrScanModel::~QrScanModel()
{
    if (auto *camera = _camera.get<QrCamera>())
        camera->stop();
}

bool QrScanModel::cameraAvailable() const
{
    auto *camera = _camera.get<QrCamera>();
    return camera && camera->available();
}

void QrScanModel::setVideoSink(QObject *object)
{
    // An object that is not a QVideoSink casts to null, which detaches the current sink.
    auto *sink = qobject_cast<QVideoSink *>(object);
    if (sink == _sink)
        return;
    // Cuts every connection from the old sink to this model so its frames no longer reach onFrame.
    if (_sink)
        disconnect(_sink, nullptr, this, nullptr);
    _sink = sink;
    if (_sink)
        connect(_sink, &QVideoSink::videoFrameChanged, this, &QrScanModel::onFrame);
    emit videoSinkChanged();
    if (_entered)
        startCamera();
}

void QrScanModel::enter()
{
    _entered = true;
    ProviderContainer *container = ProviderContainer::current();
    if (container) {
        // The pairing connection is restarted and the session camera freed before startCamera
        // below opens the scan camera; the disposal's result is ignored.
        container->read(webSocketClientProvider)->restart();
        // The scan camera needs the device the session's camera holds.
        container->read(cameraServiceProvider)->disposeCamera([](const Result<Unit> &) {});
    }
    startCamera();
}

void QrScanModel::recheck()
{
    if (auto *camera = _camera.get<QrCamera>()) {
        camera->refresh();
        if (_entered)
            startCamera();
    }
}

void QrScanModel::startCamera()
{
    auto *camera = _camera.get<QrCamera>();
    if (camera && camera->available() && _sink)
        camera->start(_sink);
}

// One frame is read at a time, off the UI thread; frames that come meanwhile
// are skipped.
void QrScanModel::onFrame(const QVideoFrame &frame)
{
    // Invalid frames are dropped without setting the flag, so the next valid frame is still read.
    if (_decoding || !frame.isValid())
        return;
    _decoding = true;
    // The frame becomes a QImage on the UI thread, and the background task captures that image by
    // value.
    const QImage image = frame.toImage();
    runInBackground(
        this, [image] { return QrFrameDecoder::decode(image); },
        [this](const std::optional<QString> &text) {
            // The flag is cleared before the text check, so the next frame is decoded even when
            // nothing was found; reading the same text again emits nothing.
            _decoding = false;
            if (text && *text != _scannedText) {
                _scannedText = *text;
                emit scannedTextChanged();
            }
        });
}

} // namespace exam
