#pragma once

#include "core/providers/ProviderContainer.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

namespace exam {

// The device's own clock and one-shot timers. Everything that waits for a
// fixed time (hold and re-send waits, probe rhythm, countdowns, the clock
// tick) asks this object, so that tests can run those waits in virtual time.
class DeviceClock : public QObject
{
    Q_OBJECT
public:
    using Task = std::function<void()>;
    using QObject::QObject;

    virtual QDateTime nowUtc() const = 0;
    // The device's time-zone offset from UTC in seconds, positive east.
    virtual int localOffsetSeconds() const = 0;

    // Runs task once on the UI event loop after delayMs, unless cancelled
    // first or context is destroyed first. The returned id is never 0.
    virtual quint64 schedule(int delayMs, QObject *context, Task task) = 0;
    virtual void cancel(quint64 id) = 0;
};

// The real clock and Qt timers.
class SystemDeviceClock : public DeviceClock
{
    Q_OBJECT
public:
    using DeviceClock::DeviceClock;

    QDateTime nowUtc() const override;
    int localOffsetSeconds() const override;
    quint64 schedule(int delayMs, QObject *context, Task task) override;
    void cancel(quint64 id) override;

private:
    QHash<quint64, QTimer *> _timers;
    quint64 _nextId = 1;
};

inline const Provider<DeviceClock> deviceClockProvider{
    "deviceClockProvider", Lifetime::KeepAlive, [](ProviderRef &) { return new SystemDeviceClock; }};

} // namespace exam
