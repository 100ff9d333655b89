/*
 * Asks the repository for the server's time, records loading, success or failure in the state, and
 * on success re-bases the server clock on the answer.
 */
#include "features/setting/domain/SettingService.h"

#include "core/time/ServerClock.h"
#include "features/setting/data/SettingRepositoryImpl.h"

namespace exam {

SettingService::SettingService(Acquire<SettingRepositoryImpl> repository, ServerClock *clock, QObject *parent)
    : Notifier(parent)
    , _repository(std::move(repository))
    , _clock(clock)
{
}

void SettingService::getCurrentTime(QObject *context, std::function<void(Result<CurrentTimeModel>)> done)
{
    SettingState loading = _state;
    loading.status = ResponseStatus::LOADING;
    // The state shows LOADING before the request leaves.
    replaceState(_state, loading);
    QPointer<QObject> guard(context);
    // The acquired repository is captured in the callback, so it stays alive until the answer
    // arrives.
    std::shared_ptr<SettingRepositoryImpl> hold = _repository();
    hold->getCurrentTime(QStringLiteral("local"), this,
                         [this, hold, guard, done = std::move(done)](const Result<CurrentTimeModel> &result) {
                             SettingState next = _state;
                             if (result.isLeft()) {
                                 next.status = ResponseStatus::ERROR;
                                 next.message = result.left();
                             } else {
                                 rebase(result.right());
                                 next.status = ResponseStatus::SUCCESS;
                                 next.currentTime = result.right();
                             }
                             replaceState(_state, next);
                             // done runs only while the caller's context still exists; the state
                             // is updated either way.
                             if (guard && done)
                                 done(result);
                         });
}

void SettingService::rebase(const CurrentTimeModel &model)
{
    // An answer without a timestamp, or no clock, leaves the clock as it is.
    if (!model.timestamp || !_clock)
        return;
    QDateTime serverTime;
    if (model.local)
        serverTime = QDateTime::fromString(*model.local, Qt::ISODateWithMs);
    // An absent or unparsable local time falls back to the device's time. Offset example: -210
    // minutes west gives 12600 seconds east; no offset gives 0.
    if (!serverTime.isValid())
        serverTime = _clock->deviceNow();
    // The server counts minutes west of UTC; the clock counts seconds east.
    _clock->rebase(serverTime.toUTC(), -model.offset.value_or(0) * 60);
}

} // namespace exam
