#pragma once

#include "core/providers/Notifier.h"
#include "features/user/data/models/UserModel.h"
#include "features/user/domain/UserRepository.h"

#include <QPointer>

#include <optional>

namespace exam {

class Clock;
class Timer;

// The signed-in user, loaded once and kept for the run: loading until a load
// succeeds, then the record. A failed load is retried after two seconds, with
// no limit; it never turns into an error state, but while loading `error`
// says why the last attempt failed, so a screen waiting for the user can say
// it rather than stay blank.
class ProfileProvider : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(exam::UserModel profile READ profile NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
public:
    static constexpr int retryDelayMs = 2000;

    ProfileProvider(UserRepository *repository, Clock *clock, QObject *parent = nullptr);

    bool loading() const { return !_value.has_value(); }
    const std::optional<UserModel> &value() const { return _value; }
    // The record, or an empty one while loading.
    UserModel profile() const { return _value.value_or(UserModel{}); }
    int attempts() const { return _attempts; }
    // Why the last attempt failed; empty once the user is loaded.
    QString error() const { return _error; }

    // Tries again now rather than at the next retry; nothing once loaded or
    // while an attempt runs.
    Q_INVOKABLE void retry();

    void onDispose() override;

private:
    void load();

    QPointer<UserRepository> _repository;
    Timer *_retry;
    std::optional<UserModel> _value;
    int _attempts = 0;
    QString _error;
    bool _loading = false;
};

} // namespace exam
