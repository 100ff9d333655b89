/*
 * Keeps the proctoring session's state for the exam pages. It wraps the repository's REST calls,
 * publishing LOADING and then SUCCESS or ERROR in an EnvironmentState. It folds the environment
 * socket's new reports into that state and its new warnings into signals. It also picks the next
 * route of the exam flow from the socket's key states and prepares the room-verification upload.
 * The repository, socket and profile come from the Wiring as handles that are acquired lazily and
 * released in onDispose, after which publish drops every state. Callbacks check a QPointer to the
 * service before touching it, yet still pass the answer to the caller's reply when the service is
 * gone.
 */
#include "features/environment/domain/EnvironmentService.h"

#include "core/helpers/DateHelper.h"
#include "core/logging/Logger.h"
#include "core/models/JsonOut.h"
#include "core/router/Router.h"
#include "core/time/Clock.h"
#include "core/time/ServerClock.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/SessionSafeExit.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionRoomScanner.h"
#include "features/user/domain/ProfileProvider.h"
#include "util/image/ImageStitchingUtil.h"

#include <QDebug>
#include <QDir>
#include <QTemporaryFile>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The exam service's texts for these failures.
const QString examNotSet = u"Current exam is not set."_s;
const QString examIdNotSet = u"Exam ID is not set."_s;
const QString currentExamNull = u"current exam is null"_s;
const QString noRoomImages = u"No room images available for verification."_s;
const QString stitchFailed = u"Failed to create stitched room image."_s;
// No repository to ask: the session is ending or was built without one.
const QString serviceUnavailable = u"The proctoring service is not available."_s;

// The room verification covers half an hour from now, on the device's clock.
constexpr qint64 roomVerifySpanSeconds = 1800;

// Server dates and the server clock compared as wall-clock times in the
// server's frame (see ServerClock).
QDateTime wallClock(const QDateTime &value)
{
    // Keeps the date and time fields and drops the zone or offset, so 10:00 at +03:00 and 10:00
    // UTC compare as equal.
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

QString optionalNumber(std::optional<qint64> value)
{
    // An absent id is written as "null" in the log line.
    return value ? QString::number(*value) : u"null"_s;
}

} // namespace

// Room credentials appear only by room name, and the device id only as "set" or "null".
QString EnvironmentState::toString() const
{
    QStringList reportTexts;
    for (const ReportModel &report : reports)
        reportTexts.append(report.toString());
    const QString rooms = streamExamResponse ? u"StreamExamResponse(publicRoom: %1, privateRoom: %2)"_s.arg(
                              roomNameText(streamExamResponse->publicRoom),
                              roomNameText(streamExamResponse->privateRoom))
                                             : u"null"_s;
    return u"EnvironmentState(error: %1, status: %2, streamExamResponse: %3, message: %4, batchId: %5, "
           "reports: [%6], listStatus: %7, deviceId: %8)"_s.arg(jsonout::textOrNull(error), enumText(status), rooms,
                                                                jsonout::textOrNull(message),
                                                                jsonout::textOrNull(batchId), reportTexts.join(u", "_s),
                                                                enumText(listStatus), deviceId ? u"set"_s : u"null"_s);
}

EnvironmentService::EnvironmentService(Wiring wiring, QObject *parent)
    : Notifier(parent)
    , _wiring(std::move(wiring))
{
    // Only changes from now on count: what the socket held before this
    // session's service existed is not this session's.
    if (_wiring.socket) {
        // onSocketChanged is passed as the handle's change callback.
        _socket = _wiring.socket([this] { onSocketChanged(); });
        if (EnvironmentSocketService *s = socket()) {
            // These totals become the baseline, so reports and warnings received before this
            // service existed are never handled.
            _socketReportsSeen = s->state().reportsReceived;
            _socketWarningsSeen = s->state().warningsReceived;
        }
    }
}

EnvironmentService::~EnvironmentService() = default;

void EnvironmentService::onDispose()
{
    // Set first, so that any answer arriving later publishes nothing and judgeWarnings stops
    // early.
    _disposed = true;
    // Let go of what this service holds now: the object itself goes later,
    // and the socket must not outlive what it was built from.
    _socket.release();
    _profile.release();
    // Warnings still waiting for the user profile are dropped.
    _unjudged.clear();
    _repository.release();
    _heldRoom.reset();
}

EnvironmentRepository *EnvironmentService::repository()
{
    if (!_repository.isActive() && _wiring.repository) {
        // A rebuilt repository starts the session's state again.
        _repository = _wiring.repository([this] { publish(EnvironmentState{}); });
    }
    // This is null when the wiring gives no repository.
    return _repository.get<EnvironmentRepository>();
}

EnvironmentSocketService *EnvironmentService::socket() const
{
    return _socket.get<EnvironmentSocketService>();
}

std::optional<qint64> EnvironmentService::selectedExamId() const
{
    // Without a selectedExam provider or a selection, the id is nullopt.
    const std::optional<ExamModel> exam = _wiring.selectedExam ? _wiring.selectedExam() : std::nullopt;
    return exam ? exam->id : std::nullopt;
}

void EnvironmentService::publish(EnvironmentState next)
{
    // Once disposed, the state never changes again.
    if (_disposed)
        return;
    replaceState(_state, std::move(next));
}

void EnvironmentService::setStatus(ResponseStatus status, std::optional<QString> error)
{
    EnvironmentState next = _state;
    next.status = status;
    // The error is replaced only when one is given, so a LOADING or SUCCESS status keeps the
    // previous error text.
    if (error)
        next.error = std::move(error);
    publish(std::move(next));
}

void EnvironmentService::onSocketChanged()
{
    EnvironmentSocketService *s = socket();
    if (!s)
        return;
    const EnvSocketState &socketState = s->state();
    // A socket service built afresh counts from zero again.
    if (socketState.reportsReceived < _socketReportsSeen)
        _socketReportsSeen = 0;
    if (socketState.warningsReceived < _socketWarningsSeen)
        _socketWarningsSeen = 0;

    // The lists keep their newest entries only: what arrived since the last
    // change is at their end.
    const qint64 newReports = std::min<qint64>(socketState.reportsReceived - _socketReportsSeen,
                                               socketState.report.size());
    // The baseline moves before the entries are handed on, so a change raised while they are
    // handled counts from the new total.
    _socketReportsSeen = socketState.reportsReceived;
    if (newReports > 0)
        appendReports(socketState.report.mid(socketState.report.size() - newReports));

    const qint64 newWarnings = std::min<qint64>(socketState.warningsReceived - _socketWarningsSeen,
                                                socketState.warnings.size());
    _socketWarningsSeen = socketState.warningsReceived;
    if (newWarnings > 0)
        judgeWarnings(socketState.warnings.mid(socketState.warnings.size() - newWarnings));
}

bool EnvironmentService::isAddressedTo(const SendExpulsionWarningResponseModel &warning, std::optional<qint64> userId,
                                       std::optional<qint64> examId)
{
    // Ids differ only when both are known. A warning without a user or exam id, or a session that
    // doesn't know its own, counts as addressed to this session.
    const auto differs = [](const std::optional<qint64> &named, const std::optional<qint64> &own) {
        return named && own && *named != *own;
    };
    return !differs(warning.userId, userId) && !differs(warning.examId, examId);
}

void EnvironmentService::judgeWarnings(const QList<SendExpulsionWarningResponseModel> &incoming)
{
    for (const SendExpulsionWarningResponseModel &warning : incoming) {
        // Pending warnings are bounded like the socket's list: the oldest is dropped first.
        while (_unjudged.size() >= EnvSocketState::maxWarnings)
            _unjudged.removeFirst();
        _unjudged.append(warning);
    }
    // An empty call coming from the profile callback, with nothing pending, ends here.
    if (_unjudged.isEmpty() || _disposed)
        return;
    if (!_profile.isActive() && _wiring.profile)
        _profile = _wiring.profile([this] { judgeWarnings({}); });
    const auto *profile = _profile.get<ProfileProvider>();
    if (!profile || !profile->value())
        return; // judged once the user is known
    const std::optional<qint64> userId = profile->value()->id;
    const std::optional<qint64> examId = selectedExamId();
    // The pending list is emptied before any signal goes out, so a re-entrant call never judges
    // the same warning twice.
    const QList<SendExpulsionWarningResponseModel> judged = std::exchange(_unjudged, {});
    const QPointer<EnvironmentService> self(this);
    bool expelled = false;
    for (const SendExpulsionWarningResponseModel &warning : judged) {
        const std::optional<ActionType> action = warning.actionType;
        if (!isAddressedTo(warning, userId, examId)) {
            // A server that sends everyone's warnings to everyone writes
            // many of these: the log folds them.
            logger().warning(u"Ignored a proctor's %1 for user %2 in exam %3: this session is user %4 in exam %5"_s.arg(
                action ? enumWire(*action) : u"null"_s, optionalNumber(warning.userId), optionalNumber(warning.examId),
                optionalNumber(userId), optionalNumber(examId)));
            continue;
        }
        emit warningReceived(warning);
        // A slot may have destroyed the service. Judging stops then, and the remaining warnings
        // are dropped.
        if (!self)
            return;
        // Several expelling warnings still raise expulsionReceived only once, after all of them
        // are emitted.
        expelled = expelled || action == ActionType::EXPULSION || action == ActionType::BOTH;
    }
    if (expelled)
        emit expulsionReceived();
}

void EnvironmentService::appendReports(const QList<ReportModel> &incoming)
{
    EnvironmentState next = _state;
    bool added = false;
    for (const ReportModel &report : incoming) {
        // This client's own report comes back over the socket too.
        if (next.reports.contains(report))
            continue;
        // The oldest reports are dropped to stay within maxReports.
        while (next.reports.size() >= EnvironmentState::maxReports)
            next.reports.removeFirst();
        next.reports.append(report);
        added = true;
    }
    // Nothing new means no new state is published.
    if (added)
        publish(std::move(next));
}

void EnvironmentService::createUserReport(CreateDeviceReportDto report, Reply<ReportModel> reply)
{
    const std::optional<qint64> examId = selectedExamId();
    // The repository is asked for only when there is an exam, and both failures answer with the
    // examNotSet text.
    EnvironmentRepository *repo = examId ? repository() : nullptr;
    if (!examId || !repo) {
        if (reply)
            reply(failure<ReportModel>(examNotSet));
        return;
    }
    // The report always carries the selected exam, whatever examId it had.
    report.examId = *examId;
    setStatus(ResponseStatus::LOADING);
    repo->createUserReport(report, [self = QPointer<EnvironmentService>(this),
                                    reply = std::move(reply)](const Result<ReportModel> &answer) {
        // After dispose the state is left alone, but the caller's reply is still called.
        if (self && !self->_disposed) {
            if (answer.isLeft()) {
                self->setStatus(ResponseStatus::ERROR, answer.left());
            } else {
                EnvironmentState next = self->_state;
                // The socket's echo of this report may have come first.
                if (!next.reports.contains(answer.right())) {
                    // The same bound as appendReports: the oldest reports go first.
                    while (next.reports.size() >= EnvironmentState::maxReports)
                        next.reports.removeFirst();
                    next.reports.append(answer.right());
                }
                next.status = ResponseStatus::SUCCESS;
                self->publish(std::move(next));
            }
        }
        if (reply)
            reply(answer);
    });
}

bool EnvironmentService::isKeyUsable(const std::optional<GenKeyModel> &key, const QDateTime &serverNow)
{
    // A key counts only if it is present, has an expiry and has the success status.
    if (!key || !key->expiredAt || key->status != GenKeyStatusEnum::success)
        return false;
    // A key is good until its expiry: at that instant it has run out.
    return wallClock(DateHelper::toLocalTime(*key->expiredAt)) > wallClock(serverNow);
}

void EnvironmentService::nextRouterManage(std::function<void()> done)
{
    const QPointer<Router> router = _wiring.router;
    auto finish = [done = std::move(done)] {
        if (done)
            done();
    };
    // Without a router nothing navigates, but done is still called.
    if (!router) {
        finish();
        return;
    }
    // The server clock is used when it is wired, otherwise the device's UTC time.
    const QDateTime now = _wiring.serverClock ? _wiring.serverClock->now() : QDateTime::currentDateTimeUtc();
    EnvironmentSocketService *s = socket();
    // With no socket, both keys count as unusable, so the flow goes through the room scanner and
    // face verification.
    const bool faceUsable = s && isKeyUsable(s->state().faceKey, now);
    const bool roomUsable = s && isKeyUsable(s->state().envKey, now);

    const QString current = router->currentRouteName();
    QString next;
    // For example, on /examDetailRoute an unusable room key leads to /roomScannerRoute even when
    // the face key is usable. Both keys usable leads to /waitingPageMobileRoute, and only the room
    // key usable leads to /verifyfaceRoute.
    if (current == u"/commitmentRoute"_s)
        next = u"/permissionRoute"_s;
    else if (current == u"/permissionRoute"_s)
        next = u"/appAnalyzerRoute"_s;
    else if (current == u"/appAnalyzerRoute"_s)
        next = u"/examDetailRoute"_s;
    else if (current == u"/examDetailRoute"_s)
        next = !roomUsable ? u"/roomScannerRoute"_s : faceUsable ? u"/waitingPageMobileRoute"_s : u"/verifyfaceRoute"_s;
    else if (current == u"/roomScannerRoute"_s)
        next = faceUsable ? u"/waitingPageMobileRoute"_s : u"/verifyfaceRoute"_s;
    else if (current == u"/verifyfaceRoute"_s)
        next = u"/waitingPageMobileRoute"_s;
    else if (current == u"/waitingPageMobileRoute"_s)
        next = u"/examQuestionRoute"_s;
    else if (current == u"/examQuestionRoute"_s) {
        // The last page exits safely first, then goes home, and calls done once the exit has
        // finished.
        safeExitExam([router, finish] {
            if (router)
                router->goNamed(u"home"_s);
            finish();
        });
        // This returns here so that finish runs only inside the exit callback, not twice.
        return;
    }
    // An unknown route navigates nowhere, but done is still called.
    if (!next.isEmpty())
        router->goNamed(next);
    finish();
}

void EnvironmentService::safeExitExam(std::function<void()> done)
{
    QPointer<EnvironmentService> self(this);
    SessionSafeExit::start(_wiring.existing, _wiring.vpn, _wiring.restoreSystemUi, [self, done = std::move(done)] {
        // The room has been left: this service no longer holds it.
        if (self)
            self->_heldRoom.reset();
        if (done)
            done();
    });
}

void EnvironmentService::leaveOnExpulsion(std::function<void()> done)
{
    const QPointer<Router> router = _wiring.router;
    // The router is held as a QPointer, so a destroyed router is skipped and done still runs.
    safeExitExam([router, done = std::move(done)] {
        if (router)
            router->goNamed(u"home"_s);
        if (done)
            done();
    });
}

void EnvironmentService::roomVerifyExam(CancelToken *cancelToken, const EnvironmentRepository::Progress &onSendProgress,
                                        Reply<FaceVerifyResponseModel> reply)
{
    // reply is captured by reference. fail runs only on paths that have not yet moved reply into
    // uploadRoom.
    auto fail = [this, &reply](const QString &text) {
        setStatus(ResponseStatus::ERROR, text);
        if (reply)
            reply(failure<FaceVerifyResponseModel>(text));
    };
    const std::optional<qint64> examId = selectedExamId();
    // LOADING is published before the exam check, so a missing exam shows LOADING and then ERROR.
    setStatus(ResponseStatus::LOADING);
    if (!examId) {
        fail(examIdNotSet);
        return;
    }
    // Without a scanner the checkpoint list is empty, which fails with noRoomImages.
    const std::shared_ptr<SessionRoomScanner> scanner = _wiring.roomScanner ? _wiring.roomScanner() : nullptr;
    const QString videoPath = scanner ? scanner->videoPath() : QString();
    const QList<std::optional<QByteArray>> checkpoints = scanner ? scanner->checkpointImages()
                                                                 : QList<std::optional<QByteArray>>{};
    // An empty checkpoint list fails even when a video exists, because this check comes before the
    // video is looked at.
    if (checkpoints.isEmpty()) {
        fail(noRoomImages);
        return;
    }
    QList<QByteArray> images;
    // Checkpoints without an image are skipped.
    for (const auto &image : checkpoints) {
        if (image)
            images.append(*image);
    }
    const qint64 ms = _wiring.clock ? _wiring.clock->nowUtc().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
    // A recorded video wins: the images are then not uploaded.
    if (!videoPath.isEmpty()) {
        uploadRoom(*examId, {RoomVerifyFile{videoPath, u"room_video_%1.mp4"_s.arg(ms), "video/mp4"}}, cancelToken,
                   onSendProgress, std::move(reply), {});
        return;
    }
    // Every checkpoint may be absent, which leaves no image to stitch.
    if (images.isEmpty()) {
        fail(noRoomImages);
        return;
    }
    // side is the smallest whole number whose square holds all the images: 5 images give
    // ceil(2.236) = 3, 9 give 3, and 10 give 4.
    const int side = int(std::ceil(std::sqrt(double(images.size()))));
    const std::optional<QByteArray> grid = ImageStitchingUtil::createGridStitchedImage(side, images, side);
    if (!grid) {
        fail(stitchFailed);
        return;
    }
    // The upload streams from a file; it lives until the answer.
    auto file = std::make_shared<QTemporaryFile>(QDir::tempPath() + u"/room_stitched_XXXXXX.jpg"_s);
    // A short write or a failed flush counts as a stitching failure.
    if (!file->open() || file->write(*grid) != grid->size() || !file->flush()) {
        fail(stitchFailed);
        return;
    }
    // Closing leaves the file on disk for the upload to read by name. QTemporaryFile removes it
    // only when it is destroyed.
    file->close();
    uploadRoom(*examId, {RoomVerifyFile{file->fileName(), u"room_stitched_%1.jpg"_s.arg(ms), "image/jpeg"}},
               cancelToken, onSendProgress, std::move(reply), file);
}

void EnvironmentService::uploadRoom(qint64 examId, const QList<RoomVerifyFile> &files, CancelToken *cancelToken,
                                    const EnvironmentRepository::Progress &onSendProgress,
                                    Reply<FaceVerifyResponseModel> reply, const std::shared_ptr<QObject> &keep)
{
    // A missing repository is reported with the examIdNotSet text.
    EnvironmentRepository *repo = repository();
    if (!repo) {
        setStatus(ResponseStatus::ERROR, examIdNotSet);
        if (reply)
            reply(failure<FaceVerifyResponseModel>(examIdNotSet));
        return;
    }
    const QDateTime start = _wiring.clock ? _wiring.clock->nowUtc() : QDateTime::currentDateTimeUtc();
    // The window starts now on the device clock and ends 1800 s later, so 09:00:00 gives 09:30:00.
    const QDateTime end = start.addSecs(roomVerifySpanSeconds);
    repo->roomVerifyExam(
        examId, start, end, files, cancelToken, onSendProgress,
        [self = QPointer<EnvironmentService>(this), reply = std::move(reply), keep](const auto &answer) {
            if (self) {
                if (answer.isLeft())
                    self->setStatus(ResponseStatus::ERROR, answer.left());
                else
                    self->setStatus(ResponseStatus::SUCCESS);
            }
            if (reply)
                reply(answer);
        });
}

void EnvironmentService::initializeSocket()
{
    EnvironmentSocketService *s = socket();
    if (!s)
        return;
    const std::optional<qint64> examId = selectedExamId();
    // Without a selected exam an empty string is passed.
    s->connect(examId ? QString::number(*examId) : QString());
}

void EnvironmentService::getStreamExam(StreamReply reply)
{
    // LOADING is published before the checks, so a missing exam shows LOADING and then ERROR.
    setStatus(ResponseStatus::LOADING);
    const std::optional<qint64> examId = selectedExamId();
    EnvironmentRepository *repo = examId ? repository() : nullptr;
    if (!examId || !repo) {
        setStatus(ResponseStatus::ERROR, examIdNotSet);
        if (reply)
            reply(Either<ErrorModel, StreamExamResponse>::left(ErrorModel::fromMessage(examIdNotSet)));
        return;
    }
    repo->getStreamExam(*examId, [self = QPointer<EnvironmentService>(this),
                                  reply = std::move(reply)](const Either<ErrorModel, StreamExamResponse> &answer) {
        if (self) {
            if (answer.isLeft()) {
                // An error without a message sets an empty error text.
                self->setStatus(ResponseStatus::ERROR, answer.left().message.value_or(QString()));
            } else {
                EnvironmentState next = self->_state;
                next.status = ResponseStatus::SUCCESS;
                // The rooms are stored with their tokens, and toString shows only their names.
                next.streamExamResponse = answer.right();
                self->publish(std::move(next));
            }
        }
        if (reply)
            reply(answer);
    });
}

void EnvironmentService::initializeLiveKit(std::function<void()> done)
{
    getStreamExam(
        [self = QPointer<EnvironmentService>(this), done](const Either<ErrorModel, StreamExamResponse> &answer) {
            auto finish = [&done] {
                if (done)
                    done();
            };
            const StreamExamResponse rooms = answer.isRight() ? answer.right() : StreamExamResponse{};
            // A service destroyed before the answer joins no room.
            if (!self || !rooms.publicRoom || !rooms.privateRoom) {
                finish();
                return;
            }
            // Room names only: the token and the URL are never written anywhere.
            qDebug().noquote() << "Connecting to room with privateRoom: " + roomNameText(rooms.privateRoom)
                                      + " and publicRoom: " + roomNameText(rooms.publicRoom);
            if (!rooms.privateRoom->url || !rooms.privateRoom->token) {
                qDebug().noquote() << "Private room URL or token is null";
                finish();
                return;
            }
            // The live room is acquired only now, after the credentials are known to be complete.
            std::shared_ptr<SessionLiveRoom> room = self->_wiring.liveRoom ? self->_wiring.liveRoom() : nullptr;
            if (!room) {
                finish();
                return;
            }
            // Held while this service lives: the room stays joined between pages.
            self->_heldRoom = room;
            // The room is captured so it stays alive until it answers. The result is ignored and
            // done runs either way.
            room->connectRoom(rooms.privateRoom->token, rooms.privateRoom->url, [room, done](const Result<Unit> &) {
                if (done)
                    done();
            });
        });
}

void EnvironmentService::getRoomLiveKitTokens(qint64 userId, Reply<StreamTokenExamResponse> reply)
{
    setStatus(ResponseStatus::LOADING);
    const std::optional<qint64> examId = selectedExamId();
    EnvironmentRepository *repo = examId ? repository() : nullptr;
    if (!examId || !repo) {
        // A missing exam or repository is reported with the currentExamNull text.
        setStatus(ResponseStatus::ERROR, currentExamNull);
        if (reply)
            reply(failure<StreamTokenExamResponse>(currentExamNull));
        return;
    }
    repo->connectToExamStream(
        *examId, userId, [self = QPointer<EnvironmentService>(this), reply = std::move(reply)](const auto &answer) {
            if (self) {
                if (answer.isLeft())
                    self->setStatus(ResponseStatus::ERROR, answer.left());
                else
                    self->setStatus(ResponseStatus::SUCCESS);
            }
            if (reply)
                reply(answer);
        });
}

void EnvironmentService::requestMedia(qint64 examId, qint64 studentId, RequestMediaType type, Reply<Unit> reply)
{
    setStatus(ResponseStatus::LOADING);
    EnvironmentRepository *repo = repository();
    if (!repo) {
        // This call reports its failure in message, not error, and leaves any earlier error text
        // as it was.
        EnvironmentState next = _state;
        next.status = ResponseStatus::ERROR;
        next.message = serviceUnavailable;
        publish(std::move(next));
        if (reply)
            reply(failure<Unit>(serviceUnavailable));
        return;
    }
    repo->requestMedia(examId, studentId, type,
                       [self = QPointer<EnvironmentService>(this), reply = std::move(reply)](const auto &answer) {
                           if (self) {
                               EnvironmentState next = self->_state;
                               if (answer.isLeft()) {
                                   next.status = ResponseStatus::ERROR;
                                   // The repository's failure text also goes into message, unlike
                                   // the other calls, which use error.
                                   next.message = answer.left();
                               } else {
                                   next.status = ResponseStatus::SUCCESS;
                               }
                               self->publish(std::move(next));
                           }
                           if (reply)
                               reply(answer);
                       });
}

} // namespace exam
