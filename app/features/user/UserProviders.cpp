/*
 * Defines the user feature's provider factories. The repository is built over the shared HTTP
 * client, and the profile and user providers are built on top of that repository. The profile
 * provider takes the clock through read, not watch. The user provider also acquires the storage
 * service and the selected exam group, and takes the HTTP client directly. The selected-exam-group
 * provider starts from an object that reports no group.
 */
#include "features/user/UserProviders.h"

#include "core/time/ClockProviders.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/user/data/UserRepositoryImpl.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/user/domain/SelectedExamGroup.h"
#include "features/user/domain/UserProvider.h"
#include "shared/http/HttpProviders.h"

namespace exam {

namespace {

// Default object of the bindable group provider: until something else is bound, it answers that no
// exam group is selected.
class NoSelectedExamGroup : public SelectedExamGroup
{
public:
    std::optional<qint64> groupId() const override { return std::nullopt; }
};

} // namespace

const Provider<UserRepository> userRepositoryProvider{
    "userRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> UserRepository * { return new UserRepositoryImpl(ref.watch(httpProvider)); }};

const Provider<ProfileProvider> profileProviderProvider{
    "profileProviderProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) { return new ProfileProvider(ref.watch(userRepositoryProvider), ref.read(clockProvider)); }};

const Provider<UserProvider> userProviderProvider{
    "userProviderProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // Storage and the selected group come through acquire rather than watch. The HTTP client
        // is handed over directly as well as inside the repository.
        return new UserProvider(ref.watch(userRepositoryProvider), ref.acquire(storageServiceProvider),
                                ref.acquire(selectedExamGroupProvider), ref.watch(httpProvider));
    }};

const BindableProvider<SelectedExamGroup> selectedExamGroupProvider{
    "selectedExamGroupProvider", Lifetime::AutoDispose, [](ProviderRef &) { return new NoSelectedExamGroup; }};

} // namespace exam
