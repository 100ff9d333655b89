#pragma once

#include "core/time/Clock.h"

#include <QElapsedTimer>

namespace exam {

// The device's own clocks and Qt's timers.
class SystemClock : public Clock
{
    Q_OBJECT
public:
    explicit SystemClock(QObject *parent = nullptr);

    QDateTime nowUtc() const override;
    int localOffsetSeconds() const override;
    qint64 monotonicMs() const override;
    Timer *createTimer(QObject *parent) override;

private:
    QElapsedTimer _monotonic;
};

} // namespace exam
