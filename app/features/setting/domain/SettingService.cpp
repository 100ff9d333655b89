#include "features/setting/domain/SettingService.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/TimeService.h"
#include "features/setting/data/SettingRepositoryImpl.h"

#include <QPointer>

namespace exam {

const Provider<SettingService> settingServiceProvider{
    "settingServiceProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new SettingService(&ref.container(), &timeService()); }};

SettingService::SettingService(ProviderContainer *container, TimeService *clock, QObject *parent)
    : Notifier(parent)
    , _container(container)
    , _clock(clock)
{
}

void SettingService::getCurrentTime(QObject *context, std::function<void(Result<CurrentTimeModel>)> done)
{
    SettingState loading = _state;
    loading.status = ResponseStatus::LOADING;
    replaceState(_state, loading);
    QPointer<QObject> guard(context);
    auto hold = std::make_shared<ProviderSubscription>(_container->watch(settingRepositoryProvider));
    hold->get<SettingRepositoryImpl>()->getCurrentTime(
        QStringLiteral("local"), this, [this, hold, guard, done](Result<CurrentTimeModel> result) {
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
            if (guard && done)
                done(result);
        });
}

void SettingService::rebase(const CurrentTimeModel &model)
{
    if (!model.timestamp)
        return;
    QDateTime serverTime;
    if (model.local)
        serverTime = QDateTime::fromString(*model.local, Qt::ISODateWithMs);
    if (!serverTime.isValid())
        serverTime = QDateTime::currentDateTimeUtc();
    // The server counts minutes west of UTC; the clock counts seconds east.
    _clock->init(serverTime.toUTC(), -model.offset.value_or(0) * 60);
}

} // namespace exam
