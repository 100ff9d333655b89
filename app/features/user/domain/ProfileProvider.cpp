#include "features/user/domain/ProfileProvider.h"

#include "core/time/Clock.h"

namespace exam {

ProfileProvider::ProfileProvider(UserRepository *repository, Clock *clock, QObject *parent)
    : Notifier(parent)
    , _repository(repository)
    , _retry(clock->createTimer(this))
{
    connect(_retry, &Timer::timeout, this, &ProfileProvider::load);
    load();
}

void ProfileProvider::onDispose()
{
    _retry->stop();
}

void ProfileProvider::load()
{
    if (!_repository)
        return;
    ++_attempts;
    _repository->getUserProfile(this, [this](Result<UserModel> result) {
        if (result.isLeft()) {
            _retry->start(retryDelayMs);
            return;
        }
        _value = result.right();
        emit stateChanged();
    });
}

} // namespace exam
