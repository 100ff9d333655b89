/*
 * Registers two auto-disposed providers that wire the shared HTTP client. The interceptor is built
 * from a reachability check, the token store and the clock. The client takes the interceptor, and
 * the interceptor is then handed the client back. That order lets the interceptor be built first
 * and passed in.
 */
#pragma once

#include "core/providers/ProviderContainer.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/ApiConfig.h"
#include "shared/http/AuthInterceptor.h"
#include "shared/http/HttpClient.h"

namespace exam {

// The connectivity handle is kept in the lambda and resolved only when a request asks, not when
// the interceptor is built.
inline const Provider<AuthInterceptor> authInterceptorProvider{
    "authInterceptorProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // Obtained per request: the reachability notifier starts probing only
        // once the first request goes out.
        auto unreachable = [connectivity = ref.acquire(connectivityProviderProvider)] {
            const std::shared_ptr<ConnectivityProvider> notifier = connectivity();
            // Only a disconnected status counts as unreachable; a missing notifier or any other
            // status lets the request go.
            return notifier && notifier->state().status == ConnectivityStatus::disconnected;
        };
        return new AuthInterceptor(unreachable, ref.read(tokenStoreProvider), ref.read(clockProvider));
    }};

// The one client of every repository; it lives while any repository does.
inline const Provider<HttpClient> httpProvider{"httpProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
                                                   auto *interceptor = ref.watch(authInterceptorProvider);
                                                   // Only the base URL is set: the time-outs keep 60 s
                                                   // each and redirects stay at 5.
                                                   auto *client = new HttpClient(HttpOptions{ApiConfig::baseUrl()},
                                                                                 ref.read(clockProvider), interceptor);
                                                   // Called after construction because the client needs
                                                   // the interceptor first; this closes the loop
                                                   // between the two.
                                                   interceptor->attachClient(client);
                                                   return client;
                                               }};

} // namespace exam
