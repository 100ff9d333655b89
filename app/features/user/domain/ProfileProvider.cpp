/*
 * Loads the signed-in user at construction and, after each failed load, starts the timer so `load`
 * runs again after `retryDelayMs`. The first success stores the record, and nothing loads it
 * again.
 */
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

void ProfileProvider::retry()
{
    if (_value || _loading)
        return;
    _retry->stop();
    load();
}

void ProfileProvider::load()
{
    if (!_repository)
        return;
    // `_loading` lets `retry` ignore calls while an answer is still due.
    ++_attempts;
    _loading = true;
    _repository->getUserProfile(this, [this](Result<UserModel> result) {
        _loading = false;
        if (result.isLeft()) {
            _retry->start(retryDelayMs);
            // `stateChanged` is emitted only when the error text changes, so repeated identical
            // failures do not republish.
            if (_error != result.left()) {
                _error = result.left();
                emit stateChanged();
            }
            return;
        }
        _value = result.right();
        _error.clear();
        emit stateChanged();
    });
}

} // namespace exam
