#pragma once

#include <QImage>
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
    // Whether the capture draws or grabs its pictures (screens, test
    // patterns): it gives each as imageCaptured, and as frameCaptured too
    // while anything is connected to that.
    virtual bool givesImages() const { return false; }

signals:
    // Screens and test patterns give 32-bit RGB frames (RGBX/BGRX); a camera
    // gives its own pixel format (often YUV), for the consumer to convert.
    void frameCaptured(const QVideoFrame &frame);
    // The picture of a capture that givesImages(), 32-bit RGB (RGB32 or
    // RGBX8888) with even sides. Taking it costs no copy, which a frame does.
    void imageCaptured(const QImage &image);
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
    // Gives a picture: to imageCaptured as it is (with even sides), and
    // copied into a frame to frameCaptured if anything is connected to it.
    void deliver(const QImage &image);

private:
    QString _error;
};

} // namespace exam
