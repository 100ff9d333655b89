/*
 * Supplies the socket client's timers as single-shot, precise QTimers. start, stop and isActive
 * pass straight to the QTimer, and each timeout calls the owner's onTimeout if one is set.
 */
#include "socketio/QtTimerFactory.h"

#include <QTimer>

namespace exam::socketio {

namespace {

class QtTimer : public Timer
{
public:
    QtTimer()
    {
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        // onTimeout is read when the timer fires, so a callback assigned after construction still
        // runs.
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            if (onTimeout)
                onTimeout();
        });
    }

    void start(int milliseconds) override { _timer.start(milliseconds); }
    void stop() override { _timer.stop(); }
    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

} // namespace

std::unique_ptr<Timer> QtTimerFactory::createTimer()
{
    return std::make_unique<QtTimer>();
}

} // namespace exam::socketio
