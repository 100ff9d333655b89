#pragma once

#include "capture/LiveVideoCapture.h"

#include <QElapsedTimer>
#include <QSize>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace exam {

// The machine's default camera through Qt Multimedia, opened in the format
// nearest the asked size and rate; its frames are passed on as the camera
// gives them, at most at the asked rate.
class LiveCameraCapture : public LiveVideoCapture
{
    Q_OBJECT

public:
    LiveCameraCapture(QSize size, int fps, QObject *parent = nullptr);
    ~LiveCameraCapture() override;

    bool start() override;
    void stop() override;

private:
    void onFrame(const QVideoFrame &frame);
    void onError();

    QSize _size;
    int _fps;
    std::unique_ptr<QCamera> _camera;
    std::unique_ptr<QMediaCaptureSession> _session;
    std::unique_ptr<QVideoSink> _sink;
    QElapsedTimer _clock;
    qint64 _nextDueUs = 0;
};

} // namespace exam
