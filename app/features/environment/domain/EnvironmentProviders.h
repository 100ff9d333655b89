#pragma once

#include "core/providers/ProviderContainer.h"
#include "features/environment/data/EnvironmentRepositoryImpl.h"
#include "shared/http/HttpProviders.h"

namespace exam {

// Creating the environment repository raises the shared client's send
// time-out to 120 s for the rest of that client's life (long uploads).
inline const Provider<EnvironmentRepository> environmentRepositoryProvider{
    "environmentRepositoryProvider", Lifetime::AutoDispose, [](ProviderRef &ref) -> EnvironmentRepository * {
        HttpClient *client = ref.watch(httpProvider);
        client->raiseSendTimeout(120'000);
        return new EnvironmentRepositoryImpl(new EnvironmentApi(client));
    }};

} // namespace exam
