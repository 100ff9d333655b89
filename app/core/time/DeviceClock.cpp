/*
 * Implements the device clock with the system's wall clock and one single-shot precise QTimer per
 * scheduled task, kept in a hash by id until it fires or is cancelled.
 */
#include "core/time/DeviceClock.h"

#include <QTimer>

namespace exam {

QDateTime SystemDeviceClock::nowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

int SystemDeviceClock::localOffsetSeconds() const
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

quint64 SystemDeviceClock::schedule(int delayMs, QObject *context, Task task)
{
    // Ids count up from 1, so 0 is never handed out.
    const quint64 id = _nextId++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    _timers.insert(id, timer);
    QPointer<QObject> guard(context);
    connect(timer, &QTimer::timeout, this, [this, id, guard, task = std::move(task)] {
        // The entry leaves the hash before the task runs, so cancelling this id from inside the
        // task finds nothing.
        cancel(id);
        if (guard)
            task();
    });
    // A destroyed context cancels the timer, so the task never runs for it.
    if (context)
        connect(context, &QObject::destroyed, timer, [this, id] { cancel(id); });
    timer->start(delayMs);
    return id;
}

void SystemDeviceClock::cancel(quint64 id)
{
    // deleteLater rather than delete, since cancel also runs inside the timer's own timeout
    // handler; an unknown id does nothing.
    if (QTimer *timer = _timers.take(id))
        timer->deleteLater();
}

} // namespace exam
