#pragma once

#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "features/environment/domain/EnvSocketState.h"
#include "features/environment/domain/SocketEnvironmentRepository.h"
#include "socketio/TimerFactory.h"

#include <QPointer>

#include <memory>

namespace exam {

// The proctoring session's real-time state: connects the environment socket
// for one exam and folds its events into EnvSocketState. After an automatic
// reconnection it polls the verification keys every 15 s until the server
// confirms the client again.
class EnvironmentSocketService : public Notifier
{
    Q_OBJECT
public:
    // Who holds the session: media requests are obeyed only by an examinee.
    enum class Role { Examinee, Proctor };

    EnvironmentSocketService(ProviderContainer *container, std::shared_ptr<socketio::TimerFactory> timers,
                             QObject *parent = nullptr);
    ~EnvironmentSocketService() override;

    const EnvSocketState &state() const { return _state; }

    // Connects for the exam (its id as decimal text). Handlers are registered
    // once per socket; a later call for another exam joins that exam at once
    // when connected. `done` runs once the handlers are registered.
    void connect(const QString &examId, Role role = Role::Examinee, std::function<void()> done = {});
    // Fetches both keys over REST and stores them; `done` runs at the end.
    void checkEnvironmentStatus(std::function<void()> done = {});
    void resetGenKeys(bool clearFace);

    bool isPolling() const;
    void onDispose() override;

private:
    void registerHandlers();
    void startPeriodicStatusCheck();
    void stopStatusCheck();
    void joinCurrentExam();
    void publish(EnvSocketState next);
    environment::SocketEnvironmentRepository *repository() const;

    QPointer<ProviderContainer> _container;
    std::shared_ptr<socketio::TimerFactory> _timers;
    ProviderSubscription _socketSubscription;
    const QObject *_registeredSocket = nullptr;
    QString _examId;
    Role _role = Role::Examinee;
    std::unique_ptr<socketio::Timer> _statusTimer;
    bool _polling = false;
    EnvSocketState _state;
};

} // namespace exam
