/*
 * Declares the Qt Multimedia implementation of QrCamera. Availability is cached and recomputed on
 * refresh. The camera and capture session are owned raw pointers that are set only while frames
 * are being sent to a sink.
 */
#pragma once

#include "features/verify/domain/QrCamera.h"

#include <QPointer>

class QCamera;
class QMediaCaptureSession;

namespace exam {

// The machine's first camera through Qt Multimedia.
class SystemQrCamera : public QrCamera
{
    Q_OBJECT
public:
    explicit SystemQrCamera(QObject *parent = nullptr);
    ~SystemQrCamera() override;

    bool available() const override { return _available; }
    void refresh() override;
    void start(QVideoSink *sink) override;
    void stop() override;

private:
    bool _available = false;
    QCamera *_camera = nullptr;
    QMediaCaptureSession *_session = nullptr;
};

} // namespace exam
