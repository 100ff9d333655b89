#include "features/user/domain/ProfileProvider.h"

#include "core/providers/ProviderContainer.h"

namespace exam {

const Provider<ProfileProvider> profileProviderProvider{
    "profileProviderProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) { return new ProfileProvider(ref.watch(userRepositoryProvider)); }};

ProfileProvider::ProfileProvider(UserRepository *repository, int retryDelay, QObject *parent)
    : Notifier(parent)
    , _repository(repository)
{
    _retry.setSingleShot(true);
    _retry.setInterval(retryDelay);
    connect(&_retry, &QTimer::timeout, this, &ProfileProvider::load);
    load();
}

void ProfileProvider::load()
{
    if (!_repository)
        return;
    ++_attempts;
    _repository->getUserProfile(this, [this](Result<UserModel> result) {
        if (result.isLeft()) {
            _retry.start();
            return;
        }
        _value = result.right();
        emit stateChanged();
    });
}

} // namespace exam
