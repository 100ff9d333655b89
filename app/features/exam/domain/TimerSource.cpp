/*
 * Backs the timer interface with QTimer. Each handle owns a started QTimer whose timeout calls the
 * given function, repeating or single-shot.
 */
#include "features/exam/domain/TimerSource.h"

#include <QTimer>

namespace exam {

namespace {

class QtTimerHandle : public TimerHandle
{
public:
    QtTimerHandle(int ms, bool singleShot, std::function<void()> fire)
    {
        _timer.setInterval(ms);
        _timer.setSingleShot(singleShot);
        // Destroying the handle destroys the QTimer and this connection with it, which is how
        // dropping a handle cancels the timer.
        QObject::connect(&_timer, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        _timer.start();
    }

private:
    QTimer _timer;
};

class QtTimerSource : public TimerSource
{
public:
    std::unique_ptr<TimerHandle> every(int ms, std::function<void()> tick) override
    {
        return std::make_unique<QtTimerHandle>(ms, false, std::move(tick));
    }
    std::unique_ptr<TimerHandle> after(int ms, std::function<void()> fire) override
    {
        return std::make_unique<QtTimerHandle>(ms, true, std::move(fire));
    }
};

} // namespace

TimerSource &TimerSource::system()
{
    // One source is shared by the whole program.
    static QtTimerSource source;
    return source;
}

} // namespace exam
