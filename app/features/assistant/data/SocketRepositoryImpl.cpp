#include "features/assistant/data/SocketRepositoryImpl.h"

#include "core/logging/Logger.h"
#include "features/environment/data/PayloadSummary.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using exam::environment::elidedForLog;
using exam::environment::payloadSummary;
using exam::json::OrderedJson;
using exam::socketio::SocketIoAck;
using exam::socketio::SocketIoClient;

namespace exam {

namespace {

QJsonValue firstOf(const QJsonArray &args)
{
    return args.isEmpty() ? QJsonValue() : args.first();
}

const QString notConnected = u"Socket is not connected"_s;

} // namespace

SocketRepositoryImpl::SocketRepositoryImpl(QUrl baseUrl, TokenStore *tokens,
                                           std::shared_ptr<socketio::TimerFactory> timers, QObject *parent)
    : SocketRepository(parent)
    , _baseUrl(std::move(baseUrl))
    , _tokens(tokens)
    , _timers(std::move(timers))
{
}

SocketRepositoryImpl::~SocketRepositoryImpl()
{
    disconnect();
}

OrderedJson SocketRepositoryImpl::authObject(const std::optional<QString> &token)
{
    return OrderedJson::object({{u"token"_s, token.value_or(u"null"_s)}});
}

void SocketRepositoryImpl::publish(SocketStateEnum state)
{
    SocketState next;
    next.socketState = state;
    emit socketStateChanged(next);
}

void SocketRepositoryImpl::refreshToken(std::function<void()> then)
{
    if (!_tokens) {
        if (then)
            then();
        return;
    }
    QPointer<SocketRepositoryImpl> self(this);
    _tokens->read(TokenStore::accessTokenKey, [self, then = std::move(then)](std::optional<QString> value) {
        if (!self)
            return;
        self->_token = std::move(value);
        if (then)
            then();
    });
}

void SocketRepositoryImpl::connect(std::function<void()> started)
{
    if (_socket || _connecting) {
        if (started)
            started();
        return;
    }
    _connecting = true;
    const quint64 generation = _generation;
    refreshToken([this, generation, started] {
        if (generation != _generation) {
            if (started)
                started();
            return;
        }
        _connecting = false;
        const QUrl url = _baseUrl.resolved(QUrl(u"assistant"_s));
        if (!url.isValid() || url.host().isEmpty()) {
            logger().error(u"Error setting up socket: "_s + u"the API base URL is not set"_s);
            publish(SocketStateEnum::error);
        } else {
            socketio::SocketIoOptions options;
            options.url = url;
            options.nsp = u"/assistant"_s;
            options.timerFactory = _timers;
            // Asked at every attempt, the client's own reconnections included.
            options.authProvider = [this] { return authObject(_token); };
            options.maxInboundMessageBytes = maxEventBytes;
            _socket = new SocketIoClient(options, this);
            setupEventListeners();
            _socket->open();
        }
        if (started)
            started();
    });
}

void SocketRepositoryImpl::setupEventListeners()
{
    SocketIoClient *socket = _socket;
    QObject::connect(socket, &SocketIoClient::connectError, this, [this](const QString &message) {
        logger().error(u"Socket connect error "_s + elidedForLog(message));
        publish(SocketStateEnum::error);
        refreshToken();
        retryConnect();
    });
    socket->on(u"client_connected"_s, [this](const QJsonArray &args, const SocketIoAck &) {
        logger().info(u"Socket connected "_s + payloadSummary(firstOf(args)));
        publish(SocketStateEnum::connected);
    });
    QObject::connect(socket, &SocketIoClient::reconnected, this, [this] {
        logger().info(u"Socket reconnected"_s);
        publish(SocketStateEnum::connected);
    });
    QObject::connect(socket, &SocketIoClient::disconnected, this, [this] {
        logger().info(u"Socket disconnected"_s);
        publish(SocketStateEnum::disconnected);
        refreshToken();
    });
    QObject::connect(socket, &SocketIoClient::reconnectAttempt, this, [this] { refreshToken(); });
}

void SocketRepositoryImpl::retryConnect()
{
    if (!_socket || _socket->isConnected())
        return;
    if (_retryTimer)
        _retryTimer->stop();
    else
        _retryTimer = _timers->createTimer();
    _retryTimer->onTimeout = [this] {
        if (!_socket || _socket->isConnected())
            return;
        logger().warning(u"Retrying connection..."_s);
        QPointer<SocketIoClient> socket = _socket;
        const quint64 generation = _generation;
        refreshToken([this, socket, generation] {
            if (generation == _generation && socket && socket == _socket && !socket->isConnected())
                socket->open();
        });
        _retryWaitSeconds = std::clamp(_retryWaitSeconds * 2, 3, 30);
    };
    _retryTimer->start(_retryWaitSeconds * 1000);
}

void SocketRepositoryImpl::disconnect()
{
    ++_generation;
    _connecting = false;
    if (!_socket)
        return;
    SocketIoClient *socket = _socket;
    _socket = nullptr;
    socket->close();
    socket->disconnect(this);
    socket->deleteLater();
}

void SocketRepositoryImpl::sendMessage(const CreateMessageDto &message)
{
    if (!_socket) {
        logger().error(notConnected);
        return;
    }
    _socket->emitEvent(u"send_message"_s, {message.toJson()});
}

template<typename T>
void SocketRepositoryImpl::onRecord(const QString &event, Check check, std::function<void(const T &)> handler)
{
    _socket->on(event, [event, check, handler = std::move(handler)](const QJsonArray &args, const SocketIoAck &) {
        const QJsonValue payload = firstOf(args);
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
    if (!_socket) {
        logger().error(notConnected);
        return;
    }
    onRecord<UserTypingModel>(u"user_typing"_s, Check::Shape, std::move(handler));
}

void SocketRepositoryImpl::getUserReadStatus(std::function<void(const MarkReadModel &)> handler)
{
    if (!_socket) {
        logger().error(notConnected);
        return;
    }
    onRecord<MarkReadModel>(u"messages_read"_s, Check::Shape, std::move(handler));
}

void SocketRepositoryImpl::reactionAdded(std::function<void(const ReactionModel &)> handler)
{
    if (_socket)
        onRecord<ReactionModel>(u"reaction_added"_s, Check::None, std::move(handler));
}

void SocketRepositoryImpl::onStreamMessage(std::function<void(const StreamMessageModel &)> handler)
{
    if (_socket)
        onRecord<StreamMessageModel>(u"stream_message"_s, Check::Shape, std::move(handler));
}

void SocketRepositoryImpl::onMessageUpdated(std::function<void(const MessageModel &)> handler)
{
    if (_socket)
        onRecord<MessageModel>(u"message_updated"_s, Check::None, std::move(handler));
}

void SocketRepositoryImpl::onMessageDeleted(std::function<void(const QJsonObject &)> handler)
{
    if (!_socket) {
        logger().error(notConnected);
        return;
    }
    _socket->on(u"message_deleted"_s, [handler = std::move(handler)](const QJsonArray &args, const SocketIoAck &) {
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
    if (!_socket) {
        logger().error(notConnected);
        return;
    }
    onRecord<MessageModel>(u"new_message"_s, Check::Shape, std::move(handler));
}

bool SocketRepositoryImpl::onReconnect(std::function<void()> handler)
{
    if (!_socket)
        return false;
    QObject::connect(_socket, &SocketIoClient::reconnected, this, [this, handler = std::move(handler)] {
        logger().info(u"Socket reconnected :>"_s);
        handler();
        publish(SocketStateEnum::connected);
    });
    return true;
}

void SocketRepositoryImpl::getUserStatus(std::function<void(const UserStatusModel &)> handler)
{
    if (!_socket)
        return;
    auto read = std::move(handler);
    _socket->on(u"user_status"_s, [read](const QJsonArray &args, const SocketIoAck &) {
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
