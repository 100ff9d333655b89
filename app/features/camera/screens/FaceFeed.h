#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace exam {

class Clock;

// The live feed of one face camera view. Starting and stopping share one
// process-wide busy flag, so that a stop waits (checking every 30 ms, at
// most 2 s) for a start of any view to finish. On the desktop there is no
// camera work in a start: the flag is set and cleared at once.
class FaceFeed : public QObject
{
    Q_OBJECT
public:
    static constexpr int pollMs = 30;
    static constexpr int longestWaitMs = 2000;

    // With no clock given, the application's.
    explicit FaceFeed(QObject *parent = nullptr);
    FaceFeed(Clock *clock, QObject *parent);

    Q_INVOKABLE void start();
    // Raises stopped() once the stop has happened.
    Q_INVOKABLE void stopLiveFeed()
    {
        stop([self = QPointer(this)] {
            if (self)
                emit self->stopped();
        });
    }
    // `done` runs once the stop has happened.
    void stop(std::function<void()> done);

    static bool isBusy() { return s_busy; }

signals:
    void stopped();

protected:
    // The camera work of a start; `done` runs when it is over.
    virtual void startCamera(const std::function<void()> &done) { done(); }

private:
    QPointer<Clock> _clock;
    bool _starting = false;
    static inline bool s_busy = false;
};

} // namespace exam
