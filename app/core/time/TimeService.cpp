/*
 * Implements the process-wide server clock as a reading taken at init plus the device's elapsed
 * UTC time, with free functions that read one lazily built instance.
 */
#include "core/time/TimeService.h"

namespace exam {

TimeService::TimeService(DeviceUtcNow deviceUtcNow, int deviceOffsetSeconds)
    : _deviceUtcNow(std::move(deviceUtcNow))
    , _offsetSeconds(deviceOffsetSeconds)
{
    // Until init, server start and device start are one device instant, so now() is device time
    // plus the device's offset.
    _serverUtcStart = deviceNow();
    _deviceUtcStart = _serverUtcStart;
}

QDateTime TimeService::deviceNow() const
{
    // Without an injected reader it falls back on the system's UTC clock.
    return _deviceUtcNow ? _deviceUtcNow().toUTC() : QDateTime::currentDateTimeUtc();
}

QDateTime TimeService::now() const
{
    const qint64 elapsedMs = _deviceUtcStart.msecsTo(deviceNow());
    return _serverUtcStart.addSecs(_offsetSeconds).addMSecs(elapsedMs);
}

void TimeService::init(const QDateTime &serverUtc, qint64 offsetSeconds)
{
    _serverUtcStart = serverUtc.toUTC();
    _offsetSeconds = offsetSeconds;
    _deviceUtcStart = deviceNow();
}

TimeService &timeService()
{
    // Built on the first call, with the device's offset at that moment as its default argument.
    static TimeService instance;
    return instance;
}

QDateTime now()
{
    return timeService().now();
}

qint64 offsetSeconds()
{
    return timeService().offsetSeconds();
}

} // namespace exam
