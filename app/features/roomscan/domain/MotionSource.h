#pragma once

#include <QObject>
#include <QString>

namespace exam {

// The device's motion sensors as three streams of x, y, z readings:
// acceleration with gravity (m/s²), rotation rates (rad/s) and the magnetic
// field (any unit). A sensor the device lacks, or one that breaks, reports
// an error on its stream; the other streams go on.
class MotionSource : public QObject
{
    Q_OBJECT
public:
    enum class Sensor { Accelerometer, Gyroscope, Magnetometer };
    Q_ENUM(Sensor)

    using QObject::QObject;

    // Subscribes to `sensor`, asking for a reading every `periodMs`. Readings
    // and errors come as signals until unsubscribe(). Subscribing to a
    // stream that runs changes nothing.
    virtual void subscribe(Sensor sensor, int periodMs) = 0;
    virtual void unsubscribe(Sensor sensor) = 0;
    virtual bool isSubscribed(Sensor sensor) const = 0;

    static QString sensorName(Sensor sensor);

signals:
    void reading(exam::MotionSource::Sensor sensor, double x, double y, double z);
    void error(exam::MotionSource::Sensor sensor, const QString &text);
};

} // namespace exam
