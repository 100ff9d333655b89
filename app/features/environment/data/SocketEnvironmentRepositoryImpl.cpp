/*
 * Implements the socket repository over a channel on the "/environment" namespace. When the
 * channel hands over a socket, connect gives it a process-wide number and installs listeners that
 * only log. Each subscribe method needs a socket to be present, so handlers can be registered only
 * after one exists. Without one, some methods log and return, some return silently, and
 * onReconnect returns false. Object events pass through onObject, which drops null and non-object
 * payloads; typed events are then read into their record, and unreadable ones are logged by size
 * and dropped.
 */
#include "features/environment/data/SocketEnvironmentRepositoryImpl.h"

#include "core/logging/Logger.h"
#include "features/environment/data/PayloadSummary.h"
#include "shared/http/DeviceHeaders.h"

#include <QDebug>
#include <QPointer>

using namespace Qt::StringLiterals;
using exam::json::OrderedJson;
using exam::socketio::SocketIoAck;
using exam::socketio::SocketIoClient;

namespace exam::environment {

namespace {

QJsonValue firstOf(const QJsonArray &args)
{
    // An empty argument list gives an undefined QJsonValue, which the handlers below treat as
    // absent data.
    return args.isEmpty() ? QJsonValue() : args.first();
}

// Socket numbers of the whole process, so that no two sockets share one.
quint64 nextSocketId()
{
    // The first socket gets 1 and each later one the next number; the counter never resets while
    // the process runs.
    static quint64 last = 0;
    return ++last;
}

} // namespace

// Inbound messages are capped at maxEventBytes, and the handshake object is built from the current
// token by authObject.
SocketEnvironmentRepositoryImpl::SocketEnvironmentRepositoryImpl(QUrl baseUrl, TokenStore *tokens,
                                                                 std::shared_ptr<socketio::TimerFactory> timers,
                                                                 QObject *parent)
    : SocketEnvironmentRepository(parent)
    , _channel(std::move(baseUrl), tokens, std::move(timers),
               {.path = u"environment"_s,
                .nsp = u"/environment"_s,
                .maxInboundMessageBytes = maxEventBytes,
                .auth = &SocketEnvironmentRepositoryImpl::authObject},
               this)
{
}

SocketEnvironmentRepositoryImpl::~SocketEnvironmentRepositoryImpl()
{
    // Closes the channel so that no socket outlives the repository.
    disconnect();
}

OrderedJson SocketEnvironmentRepositoryImpl::authObject(const std::optional<QString> &token)
{
    // An absent token is sent as the text "null", not a JSON null. Device agent headers, when
    // present, are added as further keys with Latin-1 names and UTF-8 values.
    OrderedJson auth = OrderedJson::object({{u"token"_s, token.value_or(u"null"_s)}});
    if (const auto headers = DeviceHeaders::agentHeaders()) {
        for (const auto &[name, value] : *headers)
            auth.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    }
    return auth;
}

void SocketEnvironmentRepositoryImpl::connect(std::function<void()> started)
{
    _channel.connect(
        [this](SocketIoClient *socket) {
            // The number is assigned before listeners are installed, so every listener already
            // sees the new socket's number.
            _socketId = nextSocketId();
            setupEventListeners(socket);
        },
        {}, std::move(started));
}

void SocketEnvironmentRepositoryImpl::setupEventListeners(SocketIoClient *socket)
{
    QObject::connect(socket, &SocketIoClient::connectError, this, [](const QString &message) {
        // The message is cut to 200 characters, since it comes from the connection and may be
        // long.
        logger().error(u"Socket connect error "_s + elidedForLog(message));
    });
    socket->on(u"client_connected"_s, [](const QJsonArray &args, const SocketIoAck &) {
        // This listener only logs; onUserConnected adds the caller's handler on the same event.
        logger().info(u"Socket connected "_s + payloadText(firstOf(args)));
    });
    QObject::connect(socket, &SocketIoClient::reconnected, this, [] { logger().info(u"Socket reconnected"_s); });
    QObject::connect(socket, &SocketIoClient::disconnected, this, [] { logger().info(u"Socket disconnected"_s); });
}

void SocketEnvironmentRepositoryImpl::disconnect()
{
    _channel.disconnect();
}

void SocketEnvironmentRepositoryImpl::joinExam(qint64 examId)
{
    if (!socket()) {
        logger().error(u"Socket is not connected"_s);
        return;
    }
    // The event carries a single object holding the exam id.
    socket()->emitEvent(u"joinExamEnv"_s, {OrderedJson::object({{u"examId"_s, examId}})});
}

void SocketEnvironmentRepositoryImpl::on(const QString &event, std::function<void(const QJsonValue &)> handler)
{
    if (!socket()) {
        logger().error(u"Socket is not connected"_s);
        return;
    }
    // The handler receives only the first argument; the acknowledgement is ignored.
    socket()->on(
        event, [handler = std::move(handler)](const QJsonArray &args, const SocketIoAck &) { handler(firstOf(args)); });
}

void SocketEnvironmentRepositoryImpl::onObject(const QString &event, std::function<void(const QJsonObject &)> handler)
{
    // Every caller checks socket() before calling, so this method does not.
    socket()->on(event, [handler = std::move(handler)](const QJsonArray &args, const SocketIoAck &) {
        const QJsonValue payload = firstOf(args);
        // A missing or null first argument is logged and dropped; a list or scalar is dropped
        // after the second check.
        if (payload.isNull() || payload.isUndefined()) {
            logger().error(u"Received null data"_s);
            return;
        }
        if (!payload.isObject()) {
            logger().error(u"Received data is not a Map"_s);
            return;
        }
        handler(payload.toObject());
    });
}

namespace {

// The payload read as its record; one that does not read is logged (its
// size and the reading error, not its content) and dropped.
template<typename T>
std::optional<T> readPayload(const QString &event, const QJsonObject &json)
{
    Result<T> record = T::fromJson(json);
    // Only the payload's kind and size are logged, with the reading error capped, because the
    // content may carry a secret.
    if (record.isLeft()) {
        logger().error(u"Unreadable \"%1\" payload %2: "_s.arg(event, payloadSummary(json))
                       + elidedForLog(record.left()));
        return std::nullopt;
    }
    return record.right();
}

// Reads the record and calls the handler with it.
template<typename T>
std::function<void(const QJsonObject &)> reading(const QString &event, std::function<void(const T &)> handler)
{
    return [event, handler](const QJsonObject &json) {
        if (std::optional<T> record = readPayload<T>(event, json))
            handler(*record);
    };
}

} // namespace

void SocketEnvironmentRepositoryImpl::onExamWarning(
    std::function<void(const SendExpulsionWarningResponseModel &)> handler)
{
    if (!socket()) {
        logger().error(u"Socket is not connected"_s);
        return;
    }
    onObject(u"examWarning"_s, reading<SendExpulsionWarningResponseModel>(u"examWarning"_s, std::move(handler)));
}

void SocketEnvironmentRepositoryImpl::onExamExpulsion(
    std::function<void(const SendExpulsionWarningResponseModel &)> handler)
{
    if (!socket()) {
        logger().error(u"Socket is not connected"_s);
        return;
    }
    onObject(u"examExpulsion"_s, reading<SendExpulsionWarningResponseModel>(u"examExpulsion"_s, std::move(handler)));
}

void SocketEnvironmentRepositoryImpl::examNodeReport(std::function<void(const ReportModel &)> handler)
{
    if (!socket()) {
        logger().error(u"Socket is not connected"_s);
        return;
    }
    onObject(u"exam_node_report"_s, [handler = std::move(handler)](const QJsonObject &json) {
        // At debug level, the raw payload is logged before reading and the read record after it.
        qDebug().noquote() << u"exam_node_report "_s + payloadText(json);
        const std::optional<ReportModel> report = readPayload<ReportModel>(u"exam_node_report"_s, json);
        if (!report)
            return;
        qDebug().noquote() << u"exam_node_report "_s + report->toString();
        handler(*report);
    });
}

void SocketEnvironmentRepositoryImpl::examGenKey(std::function<void(const GenKeyModel &)> handler)
{
    if (!socket())
        return;
    // The checks are done here rather than in onObject, so each failure ends in one log line
    // carrying only the reason; the key payload itself is never logged.
    socket()->on(u"exam_gen_key"_s, [handler](const QJsonArray &args, const SocketIoAck &) {
        const QJsonValue payload = firstOf(args);
        QString error;
        if (payload.isNull() || payload.isUndefined())
            error = u"no data"_s;
        else if (!payload.isObject())
            error = u"the data is not a map"_s;
        std::optional<GenKeyModel> key;
        // toObject is reached only when no error was found, that is when the payload is an object.
        if (error.isEmpty()) {
            auto read = GenKeyModel::fromJson(payload.toObject());
            if (read.isLeft())
                error = read.left();
            else
                key = read.right();
        }
        if (!key) {
            logger().error(u"Error parsing exam key data: "_s + elidedForLog(error));
            return;
        }
        handler(*key);
    });
}

void SocketEnvironmentRepositoryImpl::onRequestMedia(std::function<void(const RequestMediaModel &)> handler)
{
    if (!socket())
        return;
    onObject(u"request_media"_s, reading<RequestMediaModel>(u"request_media"_s, std::move(handler)));
}

void SocketEnvironmentRepositoryImpl::onPing(std::function<void()> handler)
{
    if (!socket())
        return;
    // The guard lets a late ping skip the pong once the repository is gone; the caller's handler
    // is still called.
    QPointer<SocketEnvironmentRepositoryImpl> self(this);
    socket()->on(u"ping"_s, [self, handler](const QJsonArray &args, const SocketIoAck &) {
        logger().info(u"Received ping from server, sending pong response"_s);
        if (self && self->socket()) {
            QList<OrderedJson> echo;
            // Echoes the first argument back, or sends a pong with no arguments when the ping had
            // none.
            if (!args.isEmpty())
                echo.append(OrderedJson(args.first()));
            self->socket()->emitEvent(u"pong"_s, echo);
        }
        handler();
    });
}

void SocketEnvironmentRepositoryImpl::onUserConnected(std::function<void()> handler)
{
    if (!socket()) {
        logger().error(u"Socket is not connected"_s);
        return;
    }
    // The payload content is ignored, but it must still be an object, as onObject drops any other
    // kind.
    onObject(u"client_connected"_s, [handler](const QJsonObject &) { handler(); });
}

void SocketEnvironmentRepositoryImpl::onUserError(std::function<void(const QString &)> handler)
{
    if (!socket()) {
        logger().error(u"Socket is not connected"_s);
        return;
    }
    // Passing this as the context object stops the lambda from running once the repository is
    // destroyed.
    QObject::connect(socket(), &SocketIoClient::connectError, this, [handler](const QString &message) {
        logger().error(u"Socket connection error: "_s + elidedForLog(message));
        handler(message);
    });
}

void SocketEnvironmentRepositoryImpl::onUserDisconnected(std::function<void()> handler)
{
    if (!socket()) {
        logger().error(u"Socket is not connected"_s);
        return;
    }
    QObject::connect(socket(), &SocketIoClient::disconnected, this, [handler] {
        logger().info(u"Socket disconnected"_s);
        handler();
    });
}

bool SocketEnvironmentRepositoryImpl::onReconnect(std::function<void()> handler)
{
    // Returns false so the caller can tell that no handler was installed.
    if (!socket())
        return false;
    QObject::connect(socket(), &SocketIoClient::reconnected, this, [handler] {
        logger().info(u"Socket reconnected :>"_s);
        handler();
    });
    return true;
}

} // namespace exam::environment
