#pragma once

#include "ManualClock.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/RouterProvider.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "features/environment/domain/results/ExamResultDelivery.h"
#include "features/user/UserProviders.h"
#include "shared/connectivity/ConnectivityProvider.h"

namespace exam::testing {

// A result delivery wired to `container` as the application wires it, with
// its users' folders under `root` instead of the application's data folder.
inline ExamResultDelivery::Wiring resultDeliveryWiring(ProviderContainer &container, ManualClock *clock,
                                                       const QString &root)
{
    auto listenerOf = [&container](const auto &provider) -> Listen {
        return [container = QPointer<ProviderContainer>(&container), &provider](const std::function<void()> &onChange) {
            return container ? container->listen(provider, onChange) : ProviderSubscription();
        };
    };
    ExamResultDelivery::Wiring wiring;
    wiring.router = container.read(routerProvider);
    wiring.profile = listenerOf(profileProviderProvider);
    wiring.sending.repository = acquire(container, environmentRepositoryProvider);
    wiring.sending.connectivity = listenerOf(connectivityProviderProvider);
    wiring.sending.clock = clock;
    wiring.root = root;
    return wiring;
}

// Puts such a delivery in place of the application's; the container owns it.
inline ExamResultDelivery *useResultDelivery(ProviderContainer &container, ManualClock *clock, const QString &root)
{
    auto *delivery = new ExamResultDelivery(resultDeliveryWiring(container, clock, root));
    container.overrideWith(examResultDeliveryProvider, delivery);
    return delivery;
}

} // namespace exam::testing
