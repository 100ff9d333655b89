#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "features/environment/domain/EnvSocketState.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "features/environment/domain/SocketEnvironmentRepository.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/exam/data/ExamModel.h"

#include <QPointer>

#include <memory>

namespace exam {

class Clock;
class Timer;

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

    // The exam the catalogue has selected, if any.
    using SelectedExam = std::function<std::optional<ExamModel>()>;

    // The socket is held from the first connect() until disposal, the REST
    // repository for each status check, the private live room for each media
    // request.
    EnvironmentSocketService(Acquire<environment::SocketEnvironmentRepository> socket,
                             Acquire<EnvironmentRepository> environment, Acquire<SessionLiveRoom> liveRoom,
                             SelectedExam selectedExam, Clock *clock, QObject *parent = nullptr);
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
    // Appends in place: a copy of the state would share the list, and
    // appending to a shared list copies all of it.
    void appendWarning(const SendExpulsionWarningResponseModel &warning);
    void appendReport(const ReportModel &report);
    environment::SocketEnvironmentRepository *repository() const;

    Acquire<environment::SocketEnvironmentRepository> _acquireSocket;
    Acquire<EnvironmentRepository> _environment;
    Acquire<SessionLiveRoom> _liveRoom;
    SelectedExam _selectedExam;
    QPointer<Clock> _clock;
    std::shared_ptr<environment::SocketEnvironmentRepository> _socket;
    // The socket the handlers are registered on (0: none).
    quint64 _registeredSocket = 0;
    QString _examId;
    Role _role = Role::Examinee;
    Timer *_statusTimer;
    bool _polling = false;
    EnvSocketState _state;
};

} // namespace exam
