/*
 * Shares a static busy flag among all feeds. start sets the flag, runs startCamera, and clears it
 * when that reports done. stop polls with a timer from the clock until the flag clears or the wait
 * limit passes, then runs its callback.
 */
#include "features/camera/screens/FaceFeed.h"

#include "core/logging/Logger.h"
#include "core/providers/ProviderContainer.h"
#include "core/time/Clock.h"
#include "core/time/ClockProviders.h"
#include "core/time/Timer.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace exam {

FaceFeed::FaceFeed(QObject *parent)
    : FaceFeed(ProviderContainer::current() ? ProviderContainer::current()->read(clockProvider) : nullptr, parent)
{
}

FaceFeed::FaceFeed(Clock *clock, QObject *parent)
    : QObject(parent)
    , _clock(clock)
{
}

void FaceFeed::start()
{
    // A second start while one is under way is ignored.
    if (_starting)
        return;
    _starting = true;
    logger().debug(u"=== Starting Live Feed ==="_s);
    s_busy = true;
    QPointer<FaceFeed> self(this);
    startCamera([self] {
        // Cleared even if this feed is gone, since the flag belongs to all feeds.
        s_busy = false;
        if (self)
            self->_starting = false;
    });
}

void FaceFeed::stop(std::function<void()> done)
{
    auto finish = [done = std::move(done)] {
        // Nothing of the camera to stop on the desktop; the flag still marks
        // the stop for any start that comes meanwhile.
        s_busy = true;
        s_busy = false;
        if (done)
            done();
    };
    // Without a clock there is no timer to poll with, so the stop completes at once.
    if (!s_busy || !_clock) {
        finish();
        return;
    }
    Timer *poll = _clock->createTimer(this);
    poll->setRepeating(true);
    // Shared so every timeout adds to one count. At 30 ms a tick, the 67th tick reaches 2010 and
    // ends the wait even if the flag is still set.
    auto waited = std::make_shared<int>(0);
    connect(poll, &Timer::timeout, this, [poll, waited, finish] {
        *waited += pollMs;
        if (s_busy && *waited < longestWaitMs)
            return;
        poll->stop();
        poll->deleteLater();
        finish();
    });
    poll->start(pollMs);
}

} // namespace exam
