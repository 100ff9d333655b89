#include "features/auth/domain/CountdownProvider.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/DeviceClock.h"

namespace exam {

const Provider<CountdownProvider> countdownProviderProvider{
    "countdownProviderProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) { return new CountdownProvider(ref.read(deviceClockProvider)); }};

CountdownProvider::CountdownProvider(DeviceClock *clock, QObject *parent)
    : Notifier(parent)
    , _clock(clock)
{
}

void CountdownProvider::startCountdown()
{
    if (_value > 0 || !_clock)
        return;
    _clock->cancel(_timer);
    replaceState(_value, startSeconds);
    _timer = _clock->schedule(1000, this, [this] { tick(); });
}

void CountdownProvider::tick()
{
    // The tick after the value reached 0 ends the timer.
    if (_value < 1) {
        _timer = 0;
        return;
    }
    replaceState(_value, _value - 1);
    _timer = _clock ? _clock->schedule(1000, this, [this] { tick(); }) : 0;
}

void CountdownProvider::onDispose()
{
    if (_clock)
        _clock->cancel(_timer);
}

} // namespace exam
