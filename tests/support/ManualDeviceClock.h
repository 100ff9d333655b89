#pragma once

#include "core/time/DeviceClock.h"

#include <QList>
#include <QPointer>

namespace exam::testing {

// A device clock in virtual time: nothing happens until advance().
class ManualDeviceClock : public DeviceClock
{
    Q_OBJECT
public:
    explicit ManualDeviceClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC),
                               int localOffsetSeconds = 0, QObject *parent = nullptr);

    QDateTime nowUtc() const override { return _now; }
    int localOffsetSeconds() const override { return _offset; }
    quint64 schedule(int delayMs, QObject *context, Task task) override;
    void cancel(quint64 id) override;

    // Moves virtual time on, running every task that falls due, in order.
    void advance(int ms);
    // Moves the device's clock without running tasks (a user changing it).
    void jump(qint64 ms) { _now = _now.addMSecs(ms); }

    // Delays of every task ever scheduled, in order.
    const QList<int> &scheduledDelays() const { return _delays; }
    int pendingCount() const;

private:
    struct Pending
    {
        quint64 id;
        qint64 due;
        QPointer<QObject> context;
        bool hasContext;
        Task task;
    };

    QDateTime _now;
    int _offset;
    qint64 _elapsed = 0;
    quint64 _nextId = 1;
    QList<Pending> _pending;
    QList<int> _delays;
};

} // namespace exam::testing
