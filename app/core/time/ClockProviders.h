#pragma once

#include "core/helpers/DateHelper.h"
#include "core/providers/ProviderContainer.h"
#include "core/time/ServerClock.h"
#include "core/time/SystemClock.h"

namespace exam {

// The device's clocks and timers; tests override it with a clock in virtual time.
extern const Provider<Clock> clockProvider;

// The exam service's time, for the whole run.
// From its creation on, server dates are shifted by its offset
// (DateHelper::toLocalTime), so that they compare with its reading whichever
// feature reads them first.
extern const Provider<ServerClock> serverClockProvider;

} // namespace exam
