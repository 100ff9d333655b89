#pragma once

#ifdef EXAM_MOTION_SENSORS

#include "features/roomscan/domain/MotionSource.h"

#include <QHash>
#include <QPointer>

class QSensor;

namespace exam {

// The motion sensors through Qt Sensors. A desktop usually has none: each
// stream then reports that its sensor is missing.
class QtMotionSource : public MotionSource
{
    Q_OBJECT
public:
    using MotionSource::MotionSource;
    ~QtMotionSource() override;

    void subscribe(Sensor sensor, int periodMs) override;
    void unsubscribe(Sensor sensor) override;
    bool isSubscribed(Sensor sensor) const override { return _sensors.contains(sensor); }

private:
    void forward(Sensor sensor, QSensor *device);

    QHash<Sensor, QPointer<QSensor>> _sensors;
};

} // namespace exam

#endif // EXAM_MOTION_SENSORS
