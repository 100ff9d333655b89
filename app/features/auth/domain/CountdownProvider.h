#pragma once

#include "core/providers/Notifier.h"

namespace exam {

class Clock;
class Timer;

// Seconds left before a new one-time code may be asked for. Lives for the
// run, so leaving and re-entering the code form does not reset it.
class CountdownProvider : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(int state READ state NOTIFY stateChanged)
public:
    static constexpr int startSeconds = 10;

    explicit CountdownProvider(Clock *clock, QObject *parent = nullptr);

    int state() const { return _value; }
    // Starts at 10 unless a countdown is running; never restarts one.
    Q_INVOKABLE void startCountdown();
    void onDispose() override;

private:
    void tick();

    Timer *_timer;
    int _value = 0;
};

} // namespace exam
