#pragma once

#include "features/roomscan/domain/MotionSource.h"

#include <QSet>

namespace exam {

// The motion sensors of a build without Qt Sensors: every stream reports
// its sensor missing, as on a desktop that has none.
class UnavailableMotionSource : public MotionSource
{
    Q_OBJECT
public:
    using MotionSource::MotionSource;

    void subscribe(Sensor sensor, int periodMs) override;
    void unsubscribe(Sensor sensor) override { _subscribed.remove(sensor); }
    bool isSubscribed(Sensor sensor) const override { return _subscribed.contains(sensor); }

private:
    QSet<Sensor> _subscribed;
};

} // namespace exam
