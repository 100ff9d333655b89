#pragma once

#include "core/helpers/DateHelper.h"
#include "core/providers/ProviderContainer.h"
#include "core/time/ServerClock.h"
#include "core/time/SystemClock.h"

namespace exam {

// The device's clocks and timers; tests override it with a clock in virtual time.
inline const Provider<Clock> clockProvider{"clockProvider", Lifetime::KeepAlive,
                                           [](ProviderRef &) -> Clock * { return new SystemClock; }};

// The exam service's time, for the whole run.
// From its creation on, server dates are shifted by its offset
// (DateHelper::toLocalTime), so that they compare with its reading whichever
// feature reads them first.
inline const Provider<ServerClock> serverClockProvider{
    "serverClockProvider", Lifetime::KeepAlive, [](ProviderRef &ref) {
        auto *clock = new ServerClock(ref.watch(clockProvider));
        DateHelper::setOffsetSource([clock = QPointer<ServerClock>(clock)] {
            return clock ? std::chrono::seconds(clock->offsetSeconds()) : DateHelper::deviceOffset();
        });
        return clock;
    }};

} // namespace exam
