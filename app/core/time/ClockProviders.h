#pragma once

#include "core/providers/ProviderContainer.h"
#include "core/time/ServerClock.h"
#include "core/time/SystemClock.h"

namespace exam {

// The device's clocks and timers; tests override it with a clock in virtual time.
inline const Provider<Clock> clockProvider{"clockProvider", Lifetime::KeepAlive,
                                           [](ProviderRef &) -> Clock * { return new SystemClock; }};

// The exam service's time, for the whole run.
inline const Provider<ServerClock> serverClockProvider{
    "serverClockProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) { return new ServerClock(ref.watch(clockProvider)); }};

} // namespace exam
