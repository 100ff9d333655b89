#pragma once

#include "features/roomscan/domain/MotionSource.h"

#include <QHash>
#include <QSet>

namespace exam::testing {

// Motion sensors a test drives: readings and errors go out when the test
// says, and only on streams that are subscribed. Sensors in `missing` report
// an error when subscribed, as a device without them does.
class ScriptedMotionSource : public MotionSource
{
    Q_OBJECT
public:
    using MotionSource::MotionSource;

    void subscribe(Sensor sensor, int periodMs) override
    {
        ++subscribeCalls[sensor];
        _subscribed.insert(sensor);
        lastPeriodMs = periodMs;
        if (missing.contains(sensor))
            emit error(sensor, QStringLiteral("no such sensor"));
    }
    void unsubscribe(Sensor sensor) override { _subscribed.remove(sensor); }
    bool isSubscribed(Sensor sensor) const override { return _subscribed.contains(sensor); }

    void send(Sensor sensor, double x, double y, double z)
    {
        if (_subscribed.contains(sensor))
            emit reading(sensor, x, y, z);
    }
    void fail(Sensor sensor, const QString &text) { emit error(sensor, text); }
    int subscriptions() const { return int(_subscribed.size()); }

    QSet<Sensor> missing;
    QHash<Sensor, int> subscribeCalls;
    int lastPeriodMs = 0;

private:
    QSet<Sensor> _subscribed;
};

} // namespace exam::testing
