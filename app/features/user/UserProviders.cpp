#include "features/user/UserProviders.h"

#include "core/time/ClockProviders.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/user/data/UserRepositoryImpl.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/user/domain/UserProvider.h"
#include "shared/http/HttpProviders.h"

namespace exam {

const Provider<UserRepository> userRepositoryProvider{
    "userRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> UserRepository * { return new UserRepositoryImpl(ref.watch(httpProvider)); }};

const Provider<ProfileProvider> profileProviderProvider{
    "profileProviderProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) { return new ProfileProvider(ref.watch(userRepositoryProvider), ref.read(clockProvider)); }};

const Provider<UserProvider> userProviderProvider{
    "userProviderProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        auto *provider = new UserProvider(ref.watch(userRepositoryProvider), ref.acquire(storageRepositoryProvider));
        // The selected exam belongs to the exam feature, which builds on this
        // one: no exam group is selected here, so the group's users stay empty.
        provider->setSelectedExamGroup([] { return std::optional<qint64>(); });
        return provider;
    }};

} // namespace exam
