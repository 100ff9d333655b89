#pragma once

#include <QObject>

namespace exam {

// A timer that runs on a Clock's time: the real clock's timers are QTimers,
// a test clock's fire when the test moves its virtual time on. A timer is
// made stopped (Clock::createTimer); start() fires timeout() once after the
// interval, or every interval while it repeats.
class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // (Re)starts the timer; a running timer starts over with the new interval.
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The interval of the last start().
    virtual int interval() const = 0;

    // Takes effect at the next start().
    void setRepeating(bool repeating) { _repeating = repeating; }
    bool isRepeating() const { return _repeating; }

signals:
    void timeout();

private:
    bool _repeating = false;
};

} // namespace exam
