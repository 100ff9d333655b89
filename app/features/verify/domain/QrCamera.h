#pragma once

#include <QObject>

class QVideoSink;

namespace exam {

// The camera the phone-side scan page reads QR codes from. A small seam: the
// page needs only whether there is a camera and its frames in a sink.
class QrCamera : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool available() const = 0;
    // Looks for cameras again (one may have been plugged in).
    virtual void refresh() = 0;
    // Starts sending frames to `sink`; does nothing without a camera.
    virtual void start(QVideoSink *sink) = 0;
    virtual void stop() = 0;

signals:
    void availableChanged();
};

} // namespace exam
