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
    for (auto &[key, pending] : _pending) {
        call(pending.running_);
        call(pending.waiting);
    }
}

void ReloadCoalescer::call(const Callbacks &callbacks)
{
    for (const auto &callback : callbacks) {
        if (callback)
            callback();
    }
}

void ReloadCoalescer::request(Key key, std::function<void()> done)
{
    Pending &pending = _pending[key];
    pending.waiting.append(std::move(done));
    if (pending.running) {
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
    const qint64 now = _clock->monotonicMs();
    if (!pending.firstAskedMs)
        pending.firstAskedMs = now;
    // Past the longest wait the running window is left to end.
    if (!pending.timer->isActive() || now - *pending.firstAskedMs < _maxWaitMs)
        pending.timer->start(_quietMs);
}

void ReloadCoalescer::start(Key key)
{
    Pending &pending = _pending[key];
    pending.firstAskedMs.reset();
    pending.running = true;
    pending.running_ = std::exchange(pending.waiting, {});
    QPointer<ReloadCoalescer> self(this);
    _reload(key, [self, key] {
        if (self)
            self->finish(key);
    });
}

void ReloadCoalescer::finish(Key key)
{
    Pending &pending = _pending[key];
    pending.running = false;
    const Callbacks done = std::exchange(pending.running_, {});
    if (std::exchange(pending.again, false))
        wait(key, pending);
    call(done);
}

} // namespace exam
