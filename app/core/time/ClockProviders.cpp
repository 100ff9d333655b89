#include "core/time/ClockProviders.h"

namespace exam {

// Defined once in the library, not inline in the header: a program that
// links the client as a DLL (the Windows build's test programs) would
// otherwise hold a provider of its own, which the library never reads.
const Provider<Clock> clockProvider{"clockProvider", Lifetime::KeepAlive,
                                    [](ProviderRef &) -> Clock * { return new SystemClock; }};

const Provider<ServerClock> serverClockProvider{"serverClockProvider", Lifetime::KeepAlive, [](ProviderRef &ref) {
                                                    auto *clock = new ServerClock(ref.watch(clockProvider));
                                                    DateHelper::setOffsetSource([clock = QPointer<ServerClock>(clock)] {
                                                        return clock ? std::chrono::seconds(clock->offsetSeconds())
                                                                     : DateHelper::deviceOffset();
                                                    });
                                                    return clock;
                                                }};

} // namespace exam
