#pragma once

#include "core/either/Either.h"
#include "core/providers/Notifier.h"
#include "core/providers/Provider.h"
#include "core/enums/AuthPageState.h"
#include "core/enums/AuthStatus.h"
#include "core/enums/ResponseStatus.h"
#include "features/setting/data/CurrentTimeModel.h"

#include <QDateTime>

namespace exam {

class ProviderContainer;
class TimeService;

struct SettingState
{
    ResponseStatus status = ResponseStatus::INIT;
    std::optional<CurrentTimeModel> currentTime;
    std::optional<QString> message;

    bool operator==(const SettingState &) const = default;
};

// Re-bases the process clock on the exam service's time.
class SettingService : public Notifier
{
    Q_OBJECT
public:
    SettingService(ProviderContainer *container, TimeService *clock, QObject *parent = nullptr);

    const SettingState &state() const { return _state; }
    void getCurrentTime(QObject *context, std::function<void(Result<CurrentTimeModel>)> done);

private:
    void rebase(const CurrentTimeModel &model);

    ProviderContainer *_container;
    TimeService *_clock;
    SettingState _state;
};

extern const Provider<SettingService> settingServiceProvider;

} // namespace exam
