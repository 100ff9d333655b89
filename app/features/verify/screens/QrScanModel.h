#pragma once

#include "core/providers/ProviderContainer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVideoSink>

class QVideoFrame;

namespace exam {

class QrCamera;

// The phone-side scan page's camera: whether there is one, its frames in the
// page's video sink, and the text of the QR code last read from them.
class QrScanModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool cameraAvailable READ cameraAvailable NOTIFY cameraAvailableChanged)
    // The page's VideoOutput.videoSink (a QVideoSink).
    Q_PROPERTY(QObject *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(QString scannedText READ scannedText NOTIFY scannedTextChanged)
public:
    explicit QrScanModel(QObject *parent = nullptr);
    ~QrScanModel() override;

    bool cameraAvailable() const;
    QObject *videoSink() const { return _sink; }
    void setVideoSink(QObject *sink);
    QString scannedText() const { return _scannedText; }

    // On entry: drops the phone side's pairing connection, frees the
    // session's camera, then opens the scan camera.
    Q_INVOKABLE void enter();
    // Looks for a camera again and opens it when there is one now.
    Q_INVOKABLE void recheck();

signals:
    void cameraAvailableChanged();
    void videoSinkChanged();
    void scannedTextChanged();

private:
    void startCamera();
    void onFrame(const QVideoFrame &frame);

    ProviderSubscription _camera;
    QPointer<QVideoSink> _sink;
    QString _scannedText;
    bool _entered = false;
    bool _decoding = false;
};

} // namespace exam
