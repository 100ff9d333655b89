#pragma once

#include "core/models/ErrorModel.h"
#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "core/router/Router.h"
#include "core/time/Clock.h"
#include "core/time/ServerClock.h"
#include "features/environment/domain/EnvSocketState.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "features/environment/domain/EnvironmentState.h"
#include "features/environment/domain/SessionServices.h"
#include "features/exam/data/ExamModel.h"
#include "shared/vpn/VpnService.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace exam {

class EnvironmentSocketService;
class SessionLiveRoom;
class SessionRoomScanner;

// The examinee's proctoring session: which pre-exam step comes next, the
// device reports, the room verification upload, the environment socket, the
// private live room and the safe exit that switches everything off. For the
// proctor it also fetches an examinee's live-room credentials and sends media
// requests. It collects the session's device reports: those it sent and
// those the socket delivers, each once.
class EnvironmentService : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::ResponseStatusEnum::ResponseStatus status READ status NOTIFY stateChanged)
public:
    template<typename T>
    using Reply = std::function<void(const Result<T> &)>;
    using StreamReply = std::function<void(const Either<ErrorModel, StreamExamResponse> &)>;
    using SelectedExam = std::function<std::optional<ExamModel>()>;

    // What the service works with; the provider's factory fills it in.
    struct Wiring
    {
        SelectedExam selectedExam;
        // Subscribed on first use and held from then on; a rebuilt
        // repository starts the state again.
        Listen repository;
        // Subscribed at once: the socket's reports and keys.
        Listen socket;
        // The signed-in user, whom a proctor's warning must name to count;
        // subscribed when the first warning comes.
        Listen profile;
        Acquire<SessionRoomScanner> roomScanner;
        Acquire<SessionLiveRoom> liveRoom;
        SessionServices existing;
        QPointer<Router> router;
        QPointer<ServerClock> serverClock;
        QPointer<Clock> clock;
        QPointer<VpnService> vpn;
        // Puts the system interface back to edge-to-edge; nothing to do on a
        // desktop, which has no system bars to hide.
        std::function<void()> restoreSystemUi;
    };

    explicit EnvironmentService(Wiring wiring, QObject *parent = nullptr);
    ~EnvironmentService() override;

    const EnvironmentState &state() const { return _state; }
    ResponseStatus status() const { return _state.status; }
    // The id every report of the session is sent for.
    std::optional<qint64> selectedExamId() const;

    // Sends the report for the selected exam (its id replaces the report's).
    void createUserReport(CreateDeviceReportDto report, Reply<ReportModel> reply);
    // Goes on to the pre-exam step after the current route; `done` runs once
    // it has navigated (or found nothing to do).
    void nextRouterManage(std::function<void()> done = {});
    // Releases every session service that exists, stops the VPN and restores
    // the system interface; harmless when repeated.
    void safeExitExam(std::function<void()> done = {});
    // An expelled examinee leaves: the safe exit first, then home.
    void leaveOnExpulsion(std::function<void()> done = {});
    // Uploads the room video (or the checkpoints' images as one grid).
    void roomVerifyExam(CancelToken *cancelToken, const EnvironmentRepository::Progress &onSendProgress,
                        Reply<FaceVerifyResponseModel> reply);
    void initializeSocket();
    void getStreamExam(StreamReply reply);
    // Joins the private room with the credentials the service hands out and
    // holds the room while this service lives.
    void initializeLiveKit(std::function<void()> done = {});
    void getRoomLiveKitTokens(qint64 userId, Reply<StreamTokenExamResponse> reply);
    void requestMedia(qint64 examId, qint64 studentId, RequestMediaType type, Reply<Unit> reply);

    // A verification key counts when it succeeded and has not expired yet:
    // its expiry lies after the server's time.
    static bool isKeyUsable(const std::optional<GenKeyModel> &key, const QDateTime &serverNow);
    // The socket carries every proctor's warnings, not only this examinee's:
    // one that names another user or another exam is not for this session.
    // One that names no user (or no exam) is for whoever receives it.
    static bool isAddressedTo(const SendExpulsionWarningResponseModel &warning, std::optional<qint64> userId,
                              std::optional<qint64> examId);

    void onDispose() override;

signals:
    // A proctor's warning or expulsion for this examinee, in order of arrival.
    void warningReceived(const exam::SendExpulsionWarningResponseModel &warning);
    // A proctor expelled the examinee (a new expulsion on the socket).
    void expulsionReceived();

private:
    EnvironmentRepository *repository();
    EnvironmentSocketService *socket() const;
    void publish(EnvironmentState next);
    void setStatus(ResponseStatus status, std::optional<QString> error = std::nullopt);
    void onSocketChanged();
    void appendReports(const QList<ReportModel> &incoming);
    void judgeWarnings(const QList<SendExpulsionWarningResponseModel> &incoming);
    void uploadRoom(qint64 examId, const QList<RoomVerifyFile> &files, CancelToken *cancelToken,
                    const EnvironmentRepository::Progress &onSendProgress, Reply<FaceVerifyResponseModel> reply,
                    const std::shared_ptr<QObject> &keep);

    Wiring _wiring;
    EnvironmentState _state;
    ProviderSubscription _repository;
    ProviderSubscription _socket;
    ProviderSubscription _profile;
    // Warnings that came before the signed-in user was known: judged once
    // the user is (the newest ones only, as the socket keeps them).
    QList<SendExpulsionWarningResponseModel> _unjudged;
    std::shared_ptr<SessionLiveRoom> _heldRoom;
    // What was already seen of the socket's lists.
    qint64 _socketReportsSeen = 0;
    qint64 _socketWarningsSeen = 0;
    bool _disposed = false;
};

} // namespace exam
