/*
 * Connects the "/assistant" socket channel to the repository interface. connect gives the channel
 * a callback that installs state listeners on the socket it receives, and publish turns those
 * listeners into socketStateChanged signals. Each subscriber method registers its handler on the
 * socket that exists at that moment, so it has to be called after connect has produced one. With
 * no socket, a subscriber either logs and returns or returns silently. Most inbound payloads pass
 * through onRecord: it takes the first argument, requires an object, parses it with T::fromJson
 * and drops any failure after logging it.
 */
#include "features/assistant/data/SocketRepositoryImpl.h"

#include "core/logging/Logger.h"
#include "features/environment/data/PayloadSummary.h"

using namespace Qt::StringLiterals;
using exam::environment::elidedForLog;
using exam::environment::payloadSummary;
using exam::json::OrderedJson;
using exam::socketio::SocketIoAck;
using exam::socketio::SocketIoClient;

namespace exam {

namespace {

// Socket.IO events carry a list of arguments, and only the first one is the payload. An empty list
// gives a null value, which Check::Shape reports as missing data.
QJsonValue firstOf(const QJsonArray &args)
{
    return args.isEmpty() ? QJsonValue() : args.first();
}

const QString notConnected = u"Socket is not connected"_s;

} // namespace

// The channel gets the path, the namespace, the per-event size limit and the auth builder. It also
// gets this repository as its parent.
SocketRepositoryImpl::SocketRepositoryImpl(QUrl baseUrl, TokenStore *tokens,
                                           std::shared_ptr<socketio::TimerFactory> timers, QObject *parent)
    : SocketRepository(parent)
    , _channel(std::move(baseUrl), tokens, std::move(timers),
               {.path = u"assistant"_s,
                .nsp = u"/assistant"_s,
                .maxInboundMessageBytes = maxEventBytes,
                .auth = &SocketRepositoryImpl::authObject},
               this)
{
}

SocketRepositoryImpl::~SocketRepositoryImpl()
{
    // Closes the channel's connection before the channel member itself is destroyed.
    disconnect();
}

OrderedJson SocketRepositoryImpl::authObject(const std::optional<QString> &token)
{
    // A missing token becomes the four-letter text, not a JSON null.
    return OrderedJson::object({{u"token"_s, token.value_or(u"null"_s)}});
}

void SocketRepositoryImpl::publish(SocketStateEnum state)
{
    // Only the state enum is set; every other SocketState field keeps its default.
    SocketState next;
    next.socketState = state;
    emit socketStateChanged(next);
}

void SocketRepositoryImpl::connect(std::function<void()> started)
{
    // The first lambda installs the listeners on the socket it is handed. The second lambda
    // publishes the error state. `started` is passed through unchanged.
    _channel.connect([this](SocketIoClient *socket) { setupEventListeners(socket); },
                     [this] { publish(SocketStateEnum::error); }, std::move(started));
}

void SocketRepositoryImpl::setupEventListeners(SocketIoClient *socket)
{
    QObject::connect(socket, &SocketIoClient::connectError, this, [this](const QString &message) {
        logger().error(u"Socket connect error "_s + elidedForLog(message));
        publish(SocketStateEnum::error);
    });
    // Connected is published on the server's "client_connected" event. Its payload is only
    // summarised, never logged whole.
    socket->on(u"client_connected"_s, [this](const QJsonArray &args, const SocketIoAck &) {
        logger().info(u"Socket connected "_s + payloadSummary(firstOf(args)));
        publish(SocketStateEnum::connected);
    });
    // A reconnect publishes connected straight from the socket's own signal.
    QObject::connect(socket, &SocketIoClient::reconnected, this, [this] {
        logger().info(u"Socket reconnected"_s);
        publish(SocketStateEnum::connected);
    });
    QObject::connect(socket, &SocketIoClient::disconnected, this, [this] {
        logger().info(u"Socket disconnected"_s);
        publish(SocketStateEnum::disconnected);
    });
}

void SocketRepositoryImpl::disconnect()
{
    _channel.disconnect();
}

void SocketRepositoryImpl::sendMessage(const CreateMessageDto &message)
{
    // With no socket the message is logged and dropped; nothing is queued for later.
    if (!socket()) {
        logger().error(notConnected);
        return;
    }
    // toJson writes all eleven keys in order, sent as the single event argument.
    socket()->emitEvent(u"send_message"_s, {message.toJson()});
}

template<typename T>
void SocketRepositoryImpl::onRecord(const QString &event, Check check, std::function<void(const T &)> handler)
{
    // event, check and the handler are captured by value, so the closure stays valid after this
    // call returns.
    socket()->on(event, [event, check, handler = std::move(handler)](const QJsonArray &args, const SocketIoAck &) {
        const QJsonValue payload = firstOf(args);
        // Check::Shape gives the two specific log lines. With Check::None, a null or non-object
        // payload falls through to the generic "Unreadable" line below.
        if (check == Check::Shape && (payload.isNull() || payload.isUndefined())) {
            logger().error(u"Received null data"_s);
            return;
        }
        if (check == Check::Shape && !payload.isObject()) {
            logger().error(u"Received data is not a Map"_s);
            return;
        }
        if (!payload.isObject()) {
            logger().error(u"Unreadable \"%1\" payload %2"_s.arg(event, payloadSummary(payload)));
            return;
        }
        // When parsing fails, the log carries the event name, the payload summary and the elided
        // failure text, and the handler is not called.
        Result<T> record = T::fromJson(payload.toObject());
        if (record.isLeft()) {
            logger().error(u"Unreadable \"%1\" payload %2: "_s.arg(event, payloadSummary(payload))
                           + elidedForLog(record.left()));
            return;
        }
        handler(record.right());
    });
}

void SocketRepositoryImpl::getUserTypingStatus(std::function<void(const UserTypingModel &)> handler)
{
    if (!socket()) {
        logger().error(notConnected);
        return;
    }
    // Returning early with no socket means a handler registered before connect is lost, not
    // deferred.
    onRecord<UserTypingModel>(u"user_typing"_s, Check::Shape, std::move(handler));
}

void SocketRepositoryImpl::getUserReadStatus(std::function<void(const MarkReadModel &)> handler)
{
    if (!socket()) {
        logger().error(notConnected);
        return;
    }
    onRecord<MarkReadModel>(u"messages_read"_s, Check::Shape, std::move(handler));
}

// Unlike the typing and read subscribers, this one returns silently when there is no socket. It
// registers with Check::None.
void SocketRepositoryImpl::reactionAdded(std::function<void(const ReactionModel &)> handler)
{
    if (socket())
        onRecord<ReactionModel>(u"reaction_added"_s, Check::None, std::move(handler));
}

void SocketRepositoryImpl::onStreamMessage(std::function<void(const StreamMessageModel &)> handler)
{
    if (socket())
        onRecord<StreamMessageModel>(u"stream_message"_s, Check::Shape, std::move(handler));
}

void SocketRepositoryImpl::onMessageUpdated(std::function<void(const MessageModel &)> handler)
{
    if (socket())
        onRecord<MessageModel>(u"message_updated"_s, Check::None, std::move(handler));
}

void SocketRepositoryImpl::onMessageDeleted(std::function<void(const QJsonObject &)> handler)
{
    if (!socket()) {
        logger().error(notConnected);
        return;
    }
    // The object is passed on raw, with no record parsing; only a non-object is dropped.
    socket()->on(u"message_deleted"_s, [handler = std::move(handler)](const QJsonArray &args, const SocketIoAck &) {
        const QJsonValue payload = firstOf(args);
        if (!payload.isObject()) {
            logger().error(u"Unreadable \"message_deleted\" payload "_s + payloadSummary(payload));
            return;
        }
        handler(payload.toObject());
    });
}

void SocketRepositoryImpl::onMessage(std::function<void(const MessageModel &)> handler)
{
    if (!socket()) {
        logger().error(notConnected);
        return;
    }
    onRecord<MessageModel>(u"new_message"_s, Check::Shape, std::move(handler));
}

// Returns false when there is no socket, so the caller knows nothing was registered.
bool SocketRepositoryImpl::onReconnect(std::function<void()> handler)
{
    if (!socket())
        return false;
    // The handler runs first, and then connected is published, in addition to the listener from
    // setupEventListeners.
    QObject::connect(socket(), &SocketIoClient::reconnected, this, [this, handler = std::move(handler)] {
        logger().info(u"Socket reconnected :>"_s);
        handler();
        publish(SocketStateEnum::connected);
    });
    return true;
}

void SocketRepositoryImpl::getUserStatus(std::function<void(const UserStatusModel &)> handler)
{
    if (!socket())
        return;
    auto read = std::move(handler);
    // Every payload is summarised in the info log before any check. A non-object is then dropped
    // with no error line.
    socket()->on(u"user_status"_s, [read](const QJsonArray &args, const SocketIoAck &) {
        const QJsonValue payload = firstOf(args);
        logger().info(u"user_status "_s + payloadSummary(payload));
        if (!payload.isObject())
            return;
        Result<UserStatusModel> record = UserStatusModel::fromJson(payload.toObject());
        if (record.isLeft()) {
            logger().error(u"Unreadable \"user_status\" payload: "_s + elidedForLog(record.left()));
            return;
        }
        read(record.right());
    });
}

} // namespace exam
