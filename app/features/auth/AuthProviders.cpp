/*
 * Defines the sign-in feature's four providers. The repository gets the shared HTTP client and the
 * token store. The auth provider gets a way to acquire the repository, the countdown, the router
 * and a callback that invalidates the profile provider. The countdown is built on the clock and
 * kept for the run, and the form state is a bare object.
 */
#include "features/auth/AuthProviders.h"

#include "core/router/RouterProvider.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "features/auth/data/AuthRepositoryImpl.h"
#include "features/auth/domain/AuthFeildConstant.h"
#include "features/auth/domain/AuthProvider.h"
#include "features/auth/domain/CountdownProvider.h"
#include "features/user/UserProviders.h"
#include "shared/http/HttpProviders.h"

namespace exam {

const Provider<AuthRepository> authRepositoryProvider{
    "authRepositoryProvider", Lifetime::AutoDispose, [](ProviderRef &ref) -> AuthRepository * {
        return new AuthRepositoryImpl(ref.watch(httpProvider), ref.read(tokenStoreProvider));
    }};

const Provider<AuthProvider> authProviderProvider{
    "authProviderProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // A guarded pointer, so the callback does nothing once the container is destroyed, even if
        // the auth provider still calls it.
        QPointer<ProviderContainer> container(&ref.container());
        // A sign-in or sign-out changes whose profile the client shows.
        auto signedInUserChanged = [container] {
            if (container)
                container->invalidate(profileProviderProvider);
        };
        // The repository is acquired rather than read: AuthProvider fetches it on first use and
        // holds it from then on.
        return new AuthProvider(ref.acquire(authRepositoryProvider), ref.read(countdownProviderProvider),
                                ref.read(routerProvider), signedInUserChanged);
    }};

const Provider<CountdownProvider> countdownProviderProvider{
    "countdownProviderProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) { return new CountdownProvider(ref.read(clockProvider)); }};

const Provider<AuthFeildConstant> authFeildConstantProvider{"authFeildConstantProvider", Lifetime::AutoDispose,
                                                            [](ProviderRef &) { return new AuthFeildConstant; }};

} // namespace exam
