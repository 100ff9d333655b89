#pragma once

#include "core/either/Either.h"
#include "core/enums/ResponseStatus.h"
#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "features/setting/data/CurrentTimeModel.h"
#include "features/setting/domain/SettingState.h"

#include <QDateTime>
#include <QPointer>

namespace exam {

class ServerClock;
class SettingRepositoryImpl;

// Re-bases the server clock on the exam service's time.
class SettingService : public Notifier
{
    Q_OBJECT
public:
    // `repository` is held for the length of each call.
    SettingService(Acquire<SettingRepositoryImpl> repository, ServerClock *clock, QObject *parent = nullptr);

    const SettingState &state() const { return _state; }
    void getCurrentTime(QObject *context, std::function<void(Result<CurrentTimeModel>)> done);

private:
    void rebase(const CurrentTimeModel &model);

    Acquire<SettingRepositoryImpl> _repository;
    QPointer<ServerClock> _clock;
    SettingState _state;
};

} // namespace exam
