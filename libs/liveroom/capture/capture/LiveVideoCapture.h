#pragma once

#include <QObject>
#include <QVideoFrame>

namespace exam {

// A source of raw video for a published track (a camera, a screen, a test
// pattern), Qt only. Frames are emitted on the thread that owns the capture,
// at most at the rate it was opened with; the capture holds its device from
// start() until stop() or its end.
class LiveVideoCapture : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False, with error() saying why, when the device cannot be opened.
    virtual bool start() = 0;
    virtual void stop() = 0;
    QString error() const { return _error; }

signals:
    // Screens and test patterns give 32-bit RGB frames (RGBX/BGRX); a camera
    // gives its own pixel format (often YUV), for the consumer to convert.
    void frameCaptured(const QVideoFrame &frame);
    // A started capture lost its device (unplugged, taken by another
    // program); error() says why. It sends nothing more until started again.
    void failed();

protected:
    void setError(const QString &error) { _error = error; }
    void fail(const QString &error)
    {
        _error = error;
        emit failed();
    }

private:
    QString _error;
};

} // namespace exam
