#pragma once

#include <QDateTime>

#include <functional>

namespace exam {

// The process-wide clock that runs on the exam service's time: re-based on
// the server's time, then advancing with the device's clock. Its reading is
// wall-clock time in the server's zone carried in a UTC-marked value.
class TimeService
{
public:
    using DeviceUtcNow = std::function<QDateTime()>;

    // Starts from the device's time and time-zone offset.
    explicit TimeService(DeviceUtcNow deviceUtcNow = {}, int deviceOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc());

    QDateTime now() const;
    // The time-zone offset in seconds added to UTC instants.
    qint64 offsetSeconds() const { return _offsetSeconds; }
    void init(const QDateTime &serverUtc, qint64 offsetSeconds);

private:
    QDateTime deviceNow() const;

    DeviceUtcNow _deviceUtcNow;
    QDateTime _serverUtcStart;
    qint64 _offsetSeconds;
    QDateTime _deviceUtcStart;
};

// The one instance of the process.
TimeService &timeService();
// timeService().now() and its offset, for short call sites.
QDateTime now();
qint64 offsetSeconds();

} // namespace exam
