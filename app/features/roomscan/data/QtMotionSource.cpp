/*
 * Feeds the motion source's reading and error signals from Qt Sensors, in builds with
 * EXAM_MOTION_SENSORS only. subscribe creates one sensor per kind and keeps it until unsubscribe.
 * Each reading is forwarded as x, y and z, with gyroscope rates turned into radians. The
 * destructor stops every sensor that still exists.
 */
#include "features/roomscan/data/QtMotionSource.h"

#ifdef EXAM_MOTION_SENSORS

#include <QAccelerometer>
#include <QGyroscope>
#include <QMagnetometer>

#include <numbers>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QSensor *createSensor(MotionSource::Sensor sensor, QObject *parent)
{
    switch (sensor) {
    case MotionSource::Sensor::Accelerometer: {
        auto *accelerometer = new QAccelerometer(parent);
        // Combined mode reports gravity together with the device's own acceleration, so at rest
        // the magnitude is about g.
        accelerometer->setAccelerationMode(QAccelerometer::Combined);
        return accelerometer;
    }
    case MotionSource::Sensor::Gyroscope:
        return new QGyroscope(parent);
    case MotionSource::Sensor::Magnetometer:
        return new QMagnetometer(parent);
    }
    return nullptr;
}

} // namespace

QtMotionSource::~QtMotionSource()
{
    for (const QPointer<QSensor> &device : std::as_const(_sensors)) {
        if (device)
            device->stop();
    }
}

void QtMotionSource::subscribe(Sensor sensor, int periodMs)
{
    if (isSubscribed(sensor))
        return;
    QSensor *device = createSensor(sensor, this);
    // Stored before the backend check, so a sensor that failed still counts as subscribed and is
    // not tried again until unsubscribe.
    _sensors.insert(sensor, device);
    if (!device || !device->connectToBackend()) {
        emit error(sensor, u"no such sensor on this device"_s);
        return;
    }
    // Period turned into a rate in Hz, never below 1: 20 ms gives 50, a zero or negative period
    // counts as 1 ms and gives 1000, and 3000 ms gives 0, which is raised to 1.
    device->setDataRate(std::max(1, 1000 / std::max(1, periodMs)));
    connect(device, &QSensor::readingChanged, this, [this, sensor, device] { forward(sensor, device); });
    connect(device, &QSensor::sensorError, this,
            [this, sensor](int code) { emit error(sensor, u"sensor error %1"_s.arg(code)); });
    if (!device->start())
        emit error(sensor, u"the sensor did not start"_s);
}

void QtMotionSource::unsubscribe(Sensor sensor)
{
    // take drops the entry even when the sensor object is already gone, so that kind can be
    // subscribed again.
    const QPointer<QSensor> device = _sensors.take(sensor);
    if (device) {
        device->stop();
        device->deleteLater();
    }
}

void QtMotionSource::forward(Sensor sensor, QSensor *device)
{
    switch (sensor) {
    case Sensor::Accelerometer: {
        const QAccelerometerReading *r = static_cast<QAccelerometer *>(device)->reading();
        if (r)
            emit reading(sensor, r->x(), r->y(), r->z());
        break;
    }
    case Sensor::Gyroscope: {
        // Qt gives degrees per second; the service works in radians.
        const QGyroscopeReading *r = static_cast<QGyroscope *>(device)->reading();
        constexpr double toRadians = std::numbers::pi / 180.0;
        if (r)
            emit reading(sensor, r->x() * toRadians, r->y() * toRadians, r->z() * toRadians);
        break;
    }
    case Sensor::Magnetometer: {
        const QMagnetometerReading *r = static_cast<QMagnetometer *>(device)->reading();
        if (r)
            emit reading(sensor, r->x(), r->y(), r->z());
        break;
    }
    }
}

} // namespace exam

#endif // EXAM_MOTION_SENSORS
