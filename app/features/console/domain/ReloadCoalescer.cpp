/*
 * Each key's requests share one map entry and its timer. The timer's timeout starts the reload,
 * and its finish either forgets the entry or waits again when more requests came during the run.
 * Callbacks are called only after the entry's state is settled, so a callback may request again.
 * Finish ignores any end whose entry is gone, is not running or carries another run number.
 */
#include "features/console/domain/ReloadCoalescer.h"

#include "core/time/Clock.h"

#include <QPointer>

namespace exam {

ReloadCoalescer::ReloadCoalescer(Clock *clock, int quietMs, int maxWaitMs, Reload reload, QObject *parent)
    : QObject(parent)
    , _clock(clock)
    , _quietMs(quietMs)
    , _maxWaitMs(maxWaitMs)
    , _reload(std::move(reload))
{
}

ReloadCoalescer::~ReloadCoalescer()
{
    // Whoever waits on a reload that will not come is not left hanging.
    cancel();
}

void ReloadCoalescer::call(const Callbacks &callbacks)
{
    for (const auto &callback : callbacks) {
        if (callback)
            callback();
    }
}

void ReloadCoalescer::cancel()
{
    _cancelled = true;
    Callbacks done;
    for (auto &[key, pending] : _pending) {
        if (pending.timer)
            pending.timer->stop();
        done += pending.running_;
        done += pending.waiting;
    }
    // forget erases the entry, so the loop takes begin() again until the map is empty; the
    // callbacks were gathered first because erasing drops them.
    while (!_pending.empty())
        forget(_pending.begin());
    call(done);
}

void ReloadCoalescer::request(Key key, std::function<void()> done)
{
    if (_cancelled) {
        call({done});
        return;
    }
    Pending &pending = _pending[key];
    pending.waiting.append(std::move(done));
    if (pending.running) {
        // No timer starts here: finish sees `again` and calls wait, so this request joins the
        // reload after the running one.
        pending.again = true;
        return;
    }
    wait(key, pending);
}

void ReloadCoalescer::wait(Key key, Pending &pending)
{
    if (!pending.timer) {
        pending.timer = _clock->createTimer(this);
        connect(pending.timer, &Timer::timeout, this, [this, key] { start(key); });
    }
    // With quietMs 500 and maxWaitMs 2000, requests at 0, 400 and 800 each restart the timer; one
    // at 2100 finds it active and 2100 ms past the first, so it fires as already timed.
    const qint64 now = _clock->monotonicMs();
    if (!pending.firstAskedMs)
        pending.firstAskedMs = now;
    // Past the longest wait the running window is left to end.
    if (!pending.timer->isActive() || now - *pending.firstAskedMs < _maxWaitMs)
        pending.timer->start(_quietMs);
}

void ReloadCoalescer::start(Key key)
{
    const auto entry = _pending.find(key);
    if (entry == _pending.end())
        return;
    Pending &pending = entry->second;
    pending.firstAskedMs.reset();
    pending.running = true;
    pending.run = ++_nextRun;
    // Requests from here on land in `waiting` and belong to the next run.
    pending.running_ = std::exchange(pending.waiting, {});
    QPointer<ReloadCoalescer> self(this);
    _reload(key, [self, key, run = pending.run] {
        if (self)
            self->finish(key, run);
    });
}

void ReloadCoalescer::finish(Key key, quint64 run)
{
    const auto entry = _pending.find(key);
    if (entry == _pending.end() || !entry->second.running || entry->second.run != run)
        return;
    Pending &pending = entry->second;
    pending.running = false;
    const Callbacks done = std::exchange(pending.running_, {});
    if (std::exchange(pending.again, false))
        wait(key, pending);
    else
        forget(entry);
    call(done);
}

// The timer may be the one whose timeout is being handled, so it goes later.
void ReloadCoalescer::forget(std::map<Key, Pending>::iterator entry)
{
    if (Timer *timer = entry->second.timer) {
        timer->stop();
        timer->deleteLater();
    }
    _pending.erase(entry);
}

} // namespace exam
