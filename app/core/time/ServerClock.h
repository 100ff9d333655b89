#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

namespace exam {

class Clock;

// The exam service's time: re-based on the server's answer, then advancing
// with the device's wall clock (so a user who turns the device clock moves
// it too). Its reading is wall-clock time in the server's zone carried in a
// UTC-marked value, the frame DateHelper::toLocalTime puts server dates in.
// Until the first re-base it reads the device's time in the device's zone.
class ServerClock : public QObject
{
    Q_OBJECT
public:
    explicit ServerClock(Clock *device, QObject *parent = nullptr);

    QDateTime now() const;
    // The time-zone offset in seconds added to UTC instants.
    qint64 offsetSeconds() const { return _offsetSeconds; }
    void rebase(const QDateTime &serverUtc, qint64 offsetSeconds);
    // The device's own reading in UTC.
    QDateTime deviceNow() const;

private:
    QPointer<Clock> _device;
    QDateTime _serverUtcStart;
    qint64 _offsetSeconds = 0;
    QDateTime _deviceUtcStart;
};

} // namespace exam
