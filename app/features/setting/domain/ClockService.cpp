#include "features/setting/domain/ClockService.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/DeviceClock.h"
#include "core/time/TimeService.h"

namespace exam {

const Provider<ClockService> clockServiceProvider{
    "clockServiceProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new ClockService(ref.read(deviceClockProvider)); }};

ClockService::ClockService(DeviceClock *clock, QObject *parent)
    : Notifier(parent)
    , _clock(clock)
    , _now(now())
{
    if (_clock)
        _timer = _clock->schedule(1000, this, [this] { tick(); });
}

void ClockService::tick()
{
    replaceState(_now, now());
    if (_clock)
        _timer = _clock->schedule(1000, this, [this] { tick(); });
}

void ClockService::onDispose()
{
    if (_clock)
        _clock->cancel(_timer);
}

} // namespace exam
