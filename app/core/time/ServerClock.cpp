/*
 * Keeps the exam service's time as a start reading plus how far the device's UTC clock has moved
 * since, re-based by rebase() with the server's instant and zone offset.
 */
#include "core/time/ServerClock.h"

#include "core/time/Clock.h"

namespace exam {

ServerClock::ServerClock(Clock *device, QObject *parent)
    : QObject(parent)
    , _device(device)
    , _offsetSeconds(device ? device->localOffsetSeconds() : 0)
{
    // Before any re-base both starts are the same device instant, so now() reads device time
    // shifted by the device's own zone offset.
    _serverUtcStart = deviceNow();
    _deviceUtcStart = _serverUtcStart;
}

QDateTime ServerClock::deviceNow() const
{
    return _device ? _device->nowUtc().toUTC() : QDateTime::currentDateTimeUtc();
}

QDateTime ServerClock::now() const
{
    const qint64 elapsedMs = _deviceUtcStart.msecsTo(deviceNow());
    // For example, after a rebase to 10:00 UTC with offset 3600, 90 s later on the device this
    // reads 11:01:30 in a UTC-marked value.
    return _serverUtcStart.addSecs(_offsetSeconds).addMSecs(elapsedMs);
}

void ServerClock::rebase(const QDateTime &serverUtc, qint64 offsetSeconds)
{
    _serverUtcStart = serverUtc.toUTC();
    _offsetSeconds = offsetSeconds;
    _deviceUtcStart = deviceNow();
}

} // namespace exam
