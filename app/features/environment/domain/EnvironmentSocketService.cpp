/*
 * Implements the environment socket service. connect() acquires the socket repository once and
 * connects it. On connection it registers the event handlers once per socket id, and each handler
 * folds its event into _state. A reconnect starts a repeating key poll over REST, and the server's
 * user-connected event stops it. Disposal stops the poll, disconnects, drops the socket and
 * forgets the registration, so a later connect registers afresh.
 */
#include "features/environment/domain/EnvironmentSocketService.h"

#include "core/logging/Logger.h"
#include "core/time/Clock.h"
#include "features/environment/data/PayloadSummary.h"

#include <QCoreApplication>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// The poll interval in milliseconds: the first check runs at once, the next at 15 s, then 30 s,
// and so on.
constexpr int statusPollMs = 15'000;

// Joins the items' toString() texts as "[a, b]"; an empty range gives "[]".
QString listText(const auto &items)
{
    QStringList parts;
    for (const auto &item : items)
        parts.append(item.toString());
    return u'[' + parts.join(u", "_s) + u']';
}

template<typename T>
QString optText(const std::optional<T> &value)
{
    // An absent value prints "null". Strings print bare, date-times as ISO with milliseconds, and
    // JSON values compactly: the value is wrapped in a one-element array and the brackets are cut,
    // so the string x prints with its quotes.
    if (!value)
        return u"null"_s;
    if constexpr (std::is_same_v<T, QString>)
        return *value;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return value->toString(Qt::ISODateWithMs);
    else if constexpr (std::is_same_v<T, QJsonValue> || std::is_same_v<T, QJsonArray>)
        return QString::fromUtf8(QJsonDocument(QJsonArray{*value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    else
        return value->toString();
}

// Keeps the newest `max` entries; dropping the first is cheap in a QList.
template<typename T>
void appendBounded(QList<T> &list, const T &item, qsizetype max)
{
    // Trims before appending, so the list ends at max entries. With max 3, [a, b, c] plus d gives
    // [b, c, d].
    while (list.size() >= max)
        list.removeFirst();
    list.append(item);
}

} // namespace

QString EnvSocketState::toString() const
{
    // QString::arg fills the lowest remaining placeholders first. The first call replaces %1 to
    // %9, and the following calls fill %10 to %15 in order. The two counters are formatted in a
    // separate string.
    return u"EnvSocketState(onlineUsers: %1, currentUser: %2, recipient: %3, errorMessage: %4, faceKey: %5, "
           "envKey: %6, report: %7, socketState: %8, status: %9, pingCount: %10, pongCount: %11, warnings: %12, "
           "lastPingTime: %13, lastPongTime: %14, isPinging: %15"_s
               .arg(optText(onlineUsers), optText(currentUser), optText(recipient), optText(errorMessage),
                    optText(faceKey), optText(envKey), listText(report), enumText(socketState), optText(status))
               .arg(pingCount)
               .arg(pongCount)
               .arg(listText(warnings), optText(lastPingTime), optText(lastPongTime),
                    isPinging ? u"true"_s : u"false"_s)
           + u", warningsReceived: %1, reportsReceived: %2)"_s.arg(warningsReceived).arg(reportsReceived);
}

// The clock must not be null, since the timer is created from it at once. The timer repeats but
// only starts in startPeriodicStatusCheck.
EnvironmentSocketService::EnvironmentSocketService(Acquire<environment::SocketEnvironmentRepository> socket,
                                                   Acquire<EnvironmentRepository> environment,
                                                   Acquire<SessionLiveRoom> liveRoom, SelectedExam selectedExam,
                                                   Clock *clock, QObject *parent)
    : Notifier(parent)
    , _acquireSocket(std::move(socket))
    , _environment(std::move(environment))
    , _liveRoom(std::move(liveRoom))
    , _selectedExam(std::move(selectedExam))
    , _clock(clock)
    , _statusTimer(clock->createTimer(this))
{
    // Periodic: the next tick is due 15 s after this one.
    _statusTimer->setRepeating(true);
    QObject::connect(_statusTimer, &Timer::timeout, this, [this] {
        // A tick that arrives once polling has been stopped does nothing.
        if (_polling)
            checkEnvironmentStatus();
    });
}

EnvironmentSocketService::~EnvironmentSocketService() = default;

environment::SocketEnvironmentRepository *EnvironmentSocketService::repository() const
{
    return _socket.get();
}

void EnvironmentSocketService::publish(EnvSocketState next)
{
    replaceState(_state, std::move(next));
}

void EnvironmentSocketService::appendWarning(const SendExpulsionWarningResponseModel &warning)
{
    appendBounded(_state.warnings, warning, EnvSocketState::maxWarnings);
    // The counter keeps growing after the bound drops old entries, so readers can tell how many
    // arrived in total.
    ++_state.warningsReceived;
    emit stateChanged();
}

void EnvironmentSocketService::appendReport(const ReportModel &report)
{
    appendBounded(_state.report, report, EnvSocketState::maxReports);
    ++_state.reportsReceived;
    emit stateChanged();
}

void EnvironmentSocketService::connect(const QString &examId, Role role, std::function<void()> done)
{
    // The socket is acquired once and held. If acquiring yields nothing, connect returns without
    // running done.
    if (!_socket)
        _socket = _acquireSocket();
    if (!_socket)
        return;
    // False on the first call and when the same id repeats. Only a switch to another exam makes an
    // already-registered, connected socket join at once.
    const bool examChanged = !_examId.isNull() && examId != _examId;
    _examId = examId;
    _role = role;
    QPointer<EnvironmentSocketService> self(this);
    // The callback may run after the service is gone, hence the QPointer. A new socket id
    // registers handlers, and the join then waits for user-connected. done runs on every branch,
    // including the failure branch.
    repository()->connect([self, examChanged, done = std::move(done)] {
        if (!self)
            return;
        logger().info(u"Socket connected"_s);
        auto *repo = self->repository();
        if (!repo || !repo->hasSocket()) {
            logger().error(u"Socket connection error: "_s + u"the socket could not be set up"_s);
        } else if (self->_registeredSocket != repo->socketId()) {
            self->registerHandlers();
        } else if (examChanged && self->_state.socketState == EnvSocketStateEnum::connected) {
            self->joinCurrentExam();
        }
        if (done)
            done();
    });
}

void EnvironmentSocketService::joinCurrentExam()
{
    bool ok = false;
    // The id must parse as a decimal integer: "42" joins 42, while "abc" or an empty id is logged
    // and skipped.
    const qint64 id = _examId.toLongLong(&ok);
    if (!ok) {
        logger().warning(u"The exam id is not a number; the exam is not joined: \"%1\""_s.arg(_examId));
        return;
    }
    if (auto *repo = repository())
        repo->joinExam(id);
}

void EnvironmentSocketService::registerHandlers()
{
    auto *repo = repository();
    // The id is recorded before anything is registered, so even when onReconnect fails below, a
    // later connect on the same socket does not register again.
    _registeredSocket = repo->socketId();
    QPointer<EnvironmentSocketService> self(this);
    repo->on(u"user_status"_s,
             [](const QJsonValue &payload) { logger().info(u"user_status "_s + environment::payloadText(payload)); });
    // A false return means there is no socket to register on, and none of the later handlers are
    // set.
    if (!repo->onReconnect([self] {
            if (self)
                self->startPeriodicStatusCheck();
        })) {
        logger().error(u"Socket connection error: "_s + u"no socket to register on"_s);
        return;
    }
    repo->examNodeReport([self](const ReportModel &report) {
        if (!self)
            return;
        logger().info(u"Exam report received: "_s + report.toString());
        self->appendReport(report);
    });
    repo->examGenKey([self](const GenKeyModel &key) {
        if (!self)
            return;
        // The text form leaves the key itself out.
        logger().info(u"Exam key generated: "_s + key.toString());
        // A key of another type leaves both keys as they were, but the copy is still published.
        EnvSocketState next = self->_state;
        if (key.type == GenKeyModelEnum::face)
            next.faceKey = key;
        else if (key.type == GenKeyModelEnum::room)
            next.envKey = key;
        self->publish(std::move(next));
    });
    repo->onUserConnected([self] {
        if (!self)
            return;
        // The server has confirmed the client, so the reconnect poll ends. The exam is joined and
        // the state is marked connected.
        self->stopStatusCheck();
        self->joinCurrentExam();
        EnvSocketState next = self->_state;
        next.socketState = EnvSocketStateEnum::connected;
        self->publish(std::move(next));
    });
    repo->onPing([self] {
        if (!self)
            return;
        logger().info(u"Ping received from server"_s);
        EnvSocketState next = self->_state;
        next.pingCount += 1;
        // The ping time comes from the injected clock, converted to local time, with the system
        // time used when the clock is gone.
        next.lastPingTime = self->_clock ? self->_clock->nowUtc().toLocalTime() : QDateTime::currentDateTime();
        self->publish(std::move(next));
    });
    repo->onRequestMedia([self](const RequestMediaModel &request) {
        if (!self)
            return;
        // Proctor clients ignore media requests. The live room is acquired per request, and the
        // request is dropped when none exists.
        if (self->_role != Role::Examinee) {
            logger().warning(u"Media request ignored: this client is not an examinee's"_s);
            return;
        }
        if (std::shared_ptr<SessionLiveRoom> room = self->_liveRoom())
            room->handleMediaRequest(request);
    });
    repo->onUserError([self](const QString &error) {
        if (!self)
            return;
        logger().error(u"User error: "_s + environment::elidedForLog(error));
        EnvSocketState next = self->_state;
        next.errorMessage = error;
        next.socketState = EnvSocketStateEnum::error;
        self->publish(std::move(next));
    });
    repo->onUserDisconnected([self] {
        if (!self)
            return;
        EnvSocketState next = self->_state;
        next.socketState = EnvSocketStateEnum::disconnected;
        self->publish(std::move(next));
    });
    // Builds one handler per log label. Expulsions and warnings share one list and one counter,
    // and differ only in what is logged.
    auto appendWarning = [self](const QString &label) {
        return [self, label](const SendExpulsionWarningResponseModel &warning) {
            if (!self)
                return;
            logger().warning(label + warning.toString());
            self->appendWarning(warning);
        };
    };
    repo->onExamExpulsion(appendWarning(u"Exam expulsion received: "_s));
    repo->onExamWarning(appendWarning(u"Exam warning received: "_s));
}

bool EnvironmentSocketService::isPolling() const
{
    return _polling;
}

void EnvironmentSocketService::stopStatusCheck()
{
    _polling = false;
    _statusTimer->stop();
}

void EnvironmentSocketService::startPeriodicStatusCheck()
{
    // Stopping first restarts the interval. The check then runs at once instead of 15 s later.
    stopStatusCheck();
    _polling = true;
    _statusTimer->start(statusPollMs);
    checkEnvironmentStatus();
}

void EnvironmentSocketService::checkEnvironmentStatus(std::function<void()> done)
{
    // Every return path calls finish exactly once, so done always runs.
    auto finish = [done = std::move(done)] {
        if (done)
            done();
    };
    // Skips when there is no selector, no selected exam, or the exam has no id.
    const std::optional<ExamModel> exam = _selectedExam ? _selectedExam() : std::nullopt;
    if (!exam || !exam->id) {
        logger().warning(u"No selected exam found, skipping environment status check."_s);
        finish();
        return;
    }
    // Held until the answer comes, so the repository outlives the call.
    auto holder = std::make_shared<std::shared_ptr<EnvironmentRepository>>(_environment());
    if (!*holder) {
        finish();
        return;
    }
    QPointer<EnvironmentSocketService> self(this);
    (*holder)->generateExamKeys(*exam->id, [self, holder, finish](const Result<GenKeysResponseModel> &result) mutable {
        if (self) {
            // On failure the keys already held are kept unchanged.
            if (result.isLeft()) {
                logger().error(u"Error generating exam keys: "_s + result.left());
            } else {
                logger().info(u"Exam keys generated successfully: "_s + result.right().toString());
                EnvSocketState next = self->_state;
                next.faceKey = result.right().faceKey;
                next.envKey = result.right().roomKey;
                self->publish(std::move(next));
            }
        }
        finish();
        // The release is deferred to the event loop, so the repository is never destroyed inside
        // its own callback.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [holder] { holder->reset(); }, Qt::QueuedConnection);
    });
}

void EnvironmentSocketService::resetGenKeys(bool clearFace)
{
    EnvSocketState next = _state;
    // The room key is always cleared, the face key only on request, and the report list too.
    // Warnings and both counters stay.
    next.envKey.reset();
    if (clearFace)
        next.faceKey.reset();
    next.report.clear();
    publish(std::move(next));
}

void EnvironmentSocketService::onDispose()
{
    // Stops the poll before disconnecting. Resetting the id to 0 makes the next connect register
    // handlers on whatever socket it acquires.
    stopStatusCheck();
    if (auto *repo = repository())
        repo->disconnect();
    _socket.reset();
    _registeredSocket = 0;
    logger().info(u"Socket disconnected"_s);
}

} // namespace exam
