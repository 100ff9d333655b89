/*
 * A Socket.IO protocol 5 client over one Engine.IO WebSocket, with automatic reconnection.
 * startAttempt opens the socket, inbound frames are queued and drained in time slices, and
 * handleText dispatches Engine.IO packets. After the handshake, onEngineOpen sends the namespace
 * connect, whose reply sets Connected and flushes buffered events. Lost transports go through
 * onTransportLost and endConnection to scheduleReconnect, which waits on the Backoff. _session
 * grows with each attempt, so stale queued frames and ack replies are dropped. Every emitted
 * signal is followed by a QPointer and state check, since a slot may delete, close or reopen the
 * client.
 */
#include "socketio/SocketIoClient.h"

#include "socketio/EngineIoPacket.h"
#include "socketio/QtTimerFactory.h"
#include "socketio/SocketIoPacket.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebSocket>

namespace exam::socketio {

Q_LOGGING_CATEGORY(lcSocketIo, "exam.socketio", QtInfoMsg)

namespace {

using Engine = EngineIoPacket::Type;
using Packet = SocketIoPacket::Type;

// How long queued inbound messages are handled in one turn of the event loop
// before the loop gets to run its other work (input, painting, timers).
constexpr qint64 inboundSliceMs = 8;

// For log lines about a packet: its event name, never its content.
QString describePacket(QByteArrayView packet)
{
    // Only the event name is logged, never the packet's content; anything without a readable name
    // is logged as "a packet".
    const QString name = SocketIoPacket::peekEventName(packet);
    return name.isEmpty() ? QStringLiteral("a packet") : QStringLiteral("the event \"%1\"").arg(name);
}

// The nsp option wins and gets a leading slash when it lacks one ("chat" becomes "/chat");
// otherwise the URL path names the namespace, and an empty path means "/".
QString namespaceOf(const SocketIoOptions &options)
{
    if (!options.nsp.isEmpty())
        return options.nsp.startsWith(u'/') ? options.nsp : u'/' + options.nsp;
    const QString path = options.url.path();
    return path.isEmpty() ? QStringLiteral("/") : path;
}

// Used for the backoff jitter: a random source from the options is used as is, and otherwise the
// global generator supplies values in [0, 1).
std::function<double()> randomSource(const SocketIoOptions &options)
{
    if (options.random)
        return options.random;
    return [] { return QRandomGenerator::global()->generateDouble(); };
}

// The event name followed by its arguments: "msg" with 1 and true gives ["msg",1,true].
QByteArray eventData(const QString &event, const QList<json::OrderedJson> &args)
{
    QByteArray out;
    out += '[';
    json::OrderedJson::writeString(out, event);
    for (const json::OrderedJson &arg : args) {
        out += ',';
        arg.writeTo(out);
    }
    out += ']';
    return out;
}

// The arguments of an ack reply, with no event name; an empty list gives [].
QByteArray arrayData(const QList<json::OrderedJson> &args)
{
    QByteArray out;
    out += '[';
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (i > 0)
            out += ',';
        args[i].writeTo(out);
    }
    out += ']';
    return out;
}

} // namespace

SocketIoAck::SocketIoAck(SocketIoClient *client, quint64 session, qint64 id)
    : _client(client)
    , _session(session)
    , _id(id)
    , _sent(std::make_shared<bool>(false))
{
}

// _sent is shared by every copy of this ack, so only the first send() from any copy goes out. An
// ack with no id, or one whose client is gone, sends nothing.
void SocketIoAck::send(const QList<json::OrderedJson> &args) const
{
    if (!_id || !_client || *_sent)
        return;
    *_sent = true;
    _client->sendAck(_session, *_id, args);
}

// All three timers come from one factory, so a factory given in the options replaces each of them.
SocketIoClient::SocketIoClient(SocketIoOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _nsp(namespaceOf(_options))
    , _timers(_options.timerFactory ? _options.timerFactory : std::make_shared<QtTimerFactory>())
    , _heartbeat(_timers->createTimer())
    , _connectTimeout(_timers->createTimer())
    , _reconnectTimer(_timers->createTimer())
    , _backoff(_options.reconnectionDelayMs, _options.reconnectionDelayMaxMs, _options.randomizationFactor,
               randomSource(_options))
{
    // Heartbeat expiry and connect timeout both count as losing the transport; the reconnect timer
    // reports the attempt number, then starts the next attempt.
    _heartbeat->onTimeout = [this] { onTransportLost(QStringLiteral("ping timeout")); };
    _connectTimeout->onTimeout = [this] { onTransportLost(QStringLiteral("timeout")); };
    _reconnectTimer->onTimeout = [this] {
        emit reconnectAttempt(_backoff.attempts());
        startAttempt(true);
    };
}

SocketIoClient::~SocketIoClient()
{
    teardownTransport();
}

void SocketIoClient::open()
{
    // Only works from Disconnected; while connecting, connected or waiting to reconnect, open()
    // does nothing.
    if (_state != State::Disconnected)
        return;
    // Clears the flag set by close(), a server disconnect or a refused namespace, so automatic
    // reconnection works again. The backoff also starts fresh.
    _skipReconnect = false;
    _backoff.reset();
    startAttempt(false);
}

void SocketIoClient::close()
{
    _skipReconnect = true;
    _reconnectTimer->stop();
    const bool wasConnected = _state == State::Connected;
    // The Disconnect packet is sent only when connected, and before teardown closes the socket.
    if (wasConnected)
        sendPacket(SocketIoPacket::encode(Packet::Disconnect, _nsp, std::nullopt, {}));
    teardownTransport();
    _state = State::Disconnected;
    if (wasConnected) {
        // Acks already sent cannot be answered on another connection, so they are dropped.
        // Buffered events keep their unsent acks.
        dropSentAcks();
        emit disconnected(QStringLiteral("io client disconnect"));
    }
}

int SocketIoClient::on(const QString &event, EventHandler handler)
{
    // Ids only grow, so off() removes exactly one handler even when several listen to the same
    // event.
    const int id = _nextHandlerId++;
    _handlers.append({id, event, std::move(handler)});
    return id;
}

void SocketIoClient::off(int handlerId)
{
    _handlers.removeIf([handlerId](const Handler &h) { return h.id == handlerId; });
}

void SocketIoClient::emitEvent(const QString &event, const QList<json::OrderedJson> &args, AckCallback ack)
{
    std::optional<qint64> id;
    if (ack) {
        // The ack id is taken before encoding because it becomes part of the packet.
        id = _nextAckId++;
        _acks.insert(*id, {std::move(ack), false});
    }
    const QByteArray packet = SocketIoPacket::encode(Packet::Event, _nsp, id, eventData(event, args));
    if (_state == State::Connected) {
        // An ack is marked sent only if its packet went out; when sendPacket refuses a packet over
        // the server's limit, the callback is dropped, since no reply can come.
        if (!id)
            sendPacket(packet);
        else if (sendPacket(packet))
            _acks[*id].sent = true;
        else
            _acks.remove(*id);
        return;
    }
    // When the buffer is full, the oldest event goes along with its ack callback. A limit of 0 or
    // less still holds one event: with a limit of 2, a third event drops the first.
    if (_buffer.size() >= std::max(1, _options.maxBufferedEvents)) {
        const Buffered dropped = _buffer.takeFirst();
        if (dropped.ackId)
            _acks.remove(*dropped.ackId);
        qCWarning(lcSocketIo).noquote() << "dropped" << describePacket(dropped.packet)
                                        << "held for the next connection: more than" << _options.maxBufferedEvents
                                        << "events wait";
    }
    _buffer.append({packet, id});
}

void SocketIoClient::startAttempt(bool isReconnect)
{
    // Teardown stops the timers and clears queued frames; the _session increment then marks as
    // stale anything still tied to the earlier attempt.
    teardownTransport();
    _state = State::Connecting;
    _attemptIsReconnect = isReconnect;
    _engineOpen = false;
    _pendingAttachments = 0;
    ++_session;

    _ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // At least one byte; larger inbound messages are refused by QWebSocket itself.
    const auto transportLimit = quint64(std::max<qint64>(_options.maxTransportMessageBytes, 1));
    _ws->setMaxAllowedIncomingMessageSize(transportLimit);
    _ws->setMaxAllowedIncomingFrameSize(transportLimit);
    connect(_ws, &QWebSocket::textMessageReceived, this, &SocketIoClient::onTextFrame);
    connect(_ws, &QWebSocket::binaryMessageReceived, this, &SocketIoClient::onBinaryFrame);
    connect(_ws, &QWebSocket::disconnected, this, [this] { onTransportEnded(QStringLiteral("transport close")); });
    // Qt 6.4 names this signal error (errorOccurred came with 6.5).
    connect(_ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { onTransportEnded(QStringLiteral("transport error")); });

    QNetworkRequest request(handshakeUrl());
    for (const auto &[name, value] : _options.headers)
        request.setRawHeader(name, value);
    // Covers the whole handshake up to the namespace reply, where onNamespaceConnect stops it.
    _connectTimeout->start(_options.connectTimeoutMs);
    qCDebug(lcSocketIo) << "connecting to namespace" << _nsp << (isReconnect ? "(reconnect)" : "");
    _ws->open(request);
}

QUrl SocketIoClient::handshakeUrl() const
{
    QUrl url = _options.url;
    const QString scheme = url.scheme().toLower();
    // https and wss map to wss, and every other scheme maps to ws.
    url.setScheme(scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? QStringLiteral("wss")
                                                                                     : QStringLiteral("ws"));
    url.setPath(_options.path);
    url.setFragment(QString());
    // A query already in the URL stays, as the reference client keeps it.
    QUrlQuery query(url);
    // EIO and transport are replaced rather than appended, so a URL already carrying them does not
    // send them twice.
    query.removeAllQueryItems(QStringLiteral("EIO"));
    query.removeAllQueryItems(QStringLiteral("transport"));
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    for (const auto &[name, value] : _options.query) {
        query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(name)),
                           QString::fromUtf8(QUrl::toPercentEncoding(value)));
    }
    url.setQuery(query);
    return url;
}

void SocketIoClient::onTextFrame(const QString &frame)
{
    QByteArray bytes = frame.toUtf8();
    // Oversized frames are dropped before they are queued. The log names the event only for a
    // message packet, after skipping its Engine.IO type digit.
    if (bytes.size() > _options.maxInboundMessageBytes) {
        const QByteArrayView packet = bytes.startsWith(char('0' + int(Engine::Message)))
                                          ? QByteArrayView(bytes).sliced(1)
                                          : QByteArrayView();
        qCWarning(lcSocketIo).noquote() << "dropped" << describePacket(packet) << "of" << bytes.size()
                                        << "bytes: above the limit of" << _options.maxInboundMessageBytes;
        return;
    }
    // The heartbeat is answered at once, even behind a burst of messages.
    if (_engineOpen && bytes.size() == 1 && bytes[0] == char('0' + int(Engine::Ping))) {
        handleText(bytes);
        return;
    }
    enqueue(Inbound::Kind::Text, std::move(bytes));
}

void SocketIoClient::onBinaryFrame(const QByteArray &frame)
{
    if (frame.size() > _options.maxInboundMessageBytes) {
        qCWarning(lcSocketIo) << "dropped a binary message of" << frame.size() << "bytes: above the limit of"
                              << _options.maxInboundMessageBytes;
        return;
    }
    enqueue(Inbound::Kind::Binary, frame);
}

void SocketIoClient::onTransportEnded(const QString &reason)
{
    // What arrived before the end is still handled first, in order.
    if (_inbound.isEmpty())
        onTransportLost(reason);
    else
        enqueue(Inbound::Kind::Lost, reason.toUtf8());
}

void SocketIoClient::enqueue(Inbound::Kind kind, QByteArray data)
{
    // Bytes are counted here and subtracted in drainInbound, so _inboundBytes is the queue's size.
    // Going over the limit drops the connection, and teardown empties the queue.
    _inboundBytes += data.size();
    _inbound.append({kind, std::move(data), _session});
    if (_inboundBytes > _options.maxQueuedInboundBytes) {
        qCWarning(lcSocketIo) << "the server sends faster than the client can handle:" << _inboundBytes
                              << "bytes wait; the connection is dropped";
        onTransportLost(QStringLiteral("transport error"));
        return;
    }
    scheduleDrain();
}

void SocketIoClient::scheduleDrain()
{
    // At most one queued drain call is pending at a time.
    if (_drainScheduled || _inbound.isEmpty())
        return;
    _drainScheduled = true;
    QMetaObject::invokeMethod(this, &SocketIoClient::drainInbound, Qt::QueuedConnection);
}

void SocketIoClient::drainInbound()
{
    _drainScheduled = false;
    QPointer<SocketIoClient> self(this);
    QElapsedTimer slice;
    slice.start();
    while (!_inbound.isEmpty()) {
        // After 8 ms, the rest waits for another queued call so the event loop can run its other
        // work.
        if (slice.elapsed() >= inboundSliceMs) {
            scheduleDrain();
            return;
        }
        const Inbound item = _inbound.takeFirst();
        _inboundBytes -= item.data.size();
        // Items from an earlier attempt are discarded; their bytes are already subtracted above.
        if (item.session != _session)
            continue;
        switch (item.kind) {
        case Inbound::Kind::Text:
            handleText(item.data);
            break;
        case Inbound::Kind::Binary:
            handleBinary(item.data);
            break;
        case Inbound::Kind::Lost:
            onTransportLost(QString::fromUtf8(item.data));
            break;
        }
        // A handler may have deleted the client, so no member is touched after that.
        if (!self)
            return;
    }
}

void SocketIoClient::handleText(const QByteArray &frame)
{
    const std::optional<EngineIoPacket> packet = EngineIoPacket::decode(frame);
    if (!packet) {
        qCDebug(lcSocketIo) << "dropped a malformed Engine.IO frame of" << frame.size() << "bytes";
        return;
    }
    switch (packet->type) {
    case Engine::Open:
        onEngineOpen(packet->data);
        break;
    case Engine::Ping:
        // A ping before the handshake is ignored. Each ping restarts the heartbeat, and the pong
        // echoes the ping's data.
        if (!_engineOpen)
            break;
        _heartbeat->start(_heartbeatMs);
        sendEngine(EngineIoPacket::encode(Engine::Pong, packet->data));
        break;
    case Engine::Close:
        onTransportLost(QStringLiteral("transport close"));
        break;
    case Engine::Message:
        if (_engineOpen)
            onSocketPacket(packet->data);
        break;
    case Engine::Pong:
    case Engine::Upgrade:
    case Engine::Noop:
        break;
    }
}

void SocketIoClient::handleBinary(const QByteArray &frame)
{
    // Attachments of binary packets: read and ignored, as this client
    // carries JSON only.
    if (_pendingAttachments > 0)
        --_pendingAttachments;
    else
        qCDebug(lcSocketIo) << "dropped an unexpected binary frame of" << frame.size() << "bytes";
}

void SocketIoClient::onEngineOpen(const QByteArray &data)
{
    // A second open packet on the same transport is ignored.
    if (_engineOpen)
        return;
    const std::optional<EngineIoHandshake> handshake = EngineIoHandshake::parse(data);
    if (!handshake) {
        qCWarning(lcSocketIo) << "the server's Engine.IO handshake could not be read";
        onTransportLost(QStringLiteral("transport error"));
        return;
    }
    _engineOpen = true;
    // The server pings every pingInterval, so silence longer than interval plus timeout means
    // loss: 25000 + 20000 gives 45000 ms.
    _heartbeatMs = handshake->pingInterval + handshake->pingTimeout;
    _serverMaxPayload = handshake->maxPayload;
    _heartbeat->start(_heartbeatMs);

    // The reconnected signal comes once Engine.IO is up, before the namespace connect, and carries
    // the attempt count from before the reset. If a slot closed, reopened or deleted the client,
    // nothing more is done here.
    if (_attemptIsReconnect) {
        const int attempt = _backoff.attempts();
        _backoff.reset();
        QPointer<SocketIoClient> self(this);
        emit reconnected(attempt);
        if (!self || _state != State::Connecting)
            return;
    }
    _backoff.reset();

    // Asked at every attempt, so a token refreshed since the last one is used.
    const json::OrderedJson auth = _options.authProvider ? _options.authProvider() : json::OrderedJson();
    // Auth that is not an object sends Connect with no data.
    sendPacket(
        SocketIoPacket::encode(Packet::Connect, _nsp, std::nullopt, auth.isObject() ? auth.toJson() : QByteArray()));
}

void SocketIoClient::onSocketPacket(const QByteArray &data)
{
    // A text packet arriving while attachments are still expected means they will not come, so the
    // count is cleared and later binary frames are logged as unexpected.
    if (_pendingAttachments > 0) {
        qCDebug(lcSocketIo) << "a binary packet lost its attachments";
        _pendingAttachments = 0;
    }
    const std::optional<SocketIoPacket> packet = SocketIoPacket::decode(data);
    if (!packet) {
        qCDebug(lcSocketIo) << "dropped a malformed Socket.IO packet of" << data.size() << "bytes";
        return;
    }
    // Packets for other namespaces on the same connection are ignored.
    if (packet->nsp != _nsp)
        return;
    switch (packet->type) {
    case Packet::Connect:
        onNamespaceConnect(*packet);
        break;
    case Packet::ConnectError:
        onNamespaceConnectError(*packet);
        break;
    case Packet::Disconnect:
        if (_state == State::Connected || _state == State::Connecting) {
            // A server-side disconnect never triggers automatic reconnection; only open() connects
            // again.
            _skipReconnect = true;
            endConnection(QStringLiteral("io server disconnect"));
        }
        break;
    case Packet::Event:
        onEvent(*packet);
        break;
    case Packet::Ack:
        onAck(*packet);
        break;
    case Packet::BinaryEvent:
    case Packet::BinaryAck:
        // Records how many binary frames follow so handleBinary consumes them. A binary ack's
        // callback is removed, because this client never delivers its data.
        _pendingAttachments = packet->attachments;
        if (packet->type == Packet::BinaryAck && packet->id)
            _acks.remove(*packet->id);
        qCDebug(lcSocketIo) << "ignored a binary packet";
        break;
    }
}

void SocketIoClient::onNamespaceConnect(const SocketIoPacket &packet)
{
    if (_state != State::Connecting)
        return;
    // A missing sid ends the attempt without retrying, as shown below.
    const QString sid = packet.data.toObject().value(QLatin1String("sid")).toString();
    if (sid.isEmpty()) {
        // Servers older than protocol 5 answer without a sid.
        _skipReconnect = true;
        teardownTransport();
        _state = State::Disconnected;
        emit connectError(QStringLiteral("the server does not speak Socket.IO protocol 5"), QJsonValue());
        return;
    }
    _connectTimeout->stop();
    _sid = sid;
    _state = State::Connected;
    qCDebug(lcSocketIo) << "connected to namespace" << _nsp;
    QPointer<SocketIoClient> self(this);
    // Slots run before the buffer flushes, so events they emit go out first. If a slot closes the
    // client, the buffer stays for the next connection.
    emit connected();
    if (self && _state == State::Connected)
        flushBuffer();
}

void SocketIoClient::onNamespaceConnectError(const SocketIoPacket &packet)
{
    if (_state != State::Connecting)
        return;
    // The server refused the namespace (its middleware failed, typically the
    // auth): trying again with the same auth would be refused again, so the
    // owner decides when to open() again.
    QString message;
    QJsonValue data;
    if (packet.data.isString()) {
        message = packet.data.toString();
    } else {
        const QJsonObject object = packet.data.toObject();
        message = object.value(QLatin1String("message")).toString();
        data = object.value(QLatin1String("data"));
    }
    _skipReconnect = true;
    teardownTransport();
    _state = State::Disconnected;
    qCInfo(lcSocketIo) << "the server refused the namespace" << _nsp;
    emit connectError(message, data);
}

void SocketIoClient::onEvent(const SocketIoPacket &packet)
{
    if (_state != State::Connected)
        return;
    // The array's first element is the event name; the rest are the arguments given to
    // eventReceived and to each handler.
    QJsonArray args = packet.data.toArray();
    const QString event = args.takeAt(0).toString();
    // The ack carries the current session, so a reply sent after a reconnect is dropped by
    // sendAck.
    const SocketIoAck ack = packet.id ? SocketIoAck(this, _session, *packet.id) : SocketIoAck();

    QPointer<SocketIoClient> self(this);
    emit eventReceived(event, args);
    // Copied: a handler may add or remove handlers.
    const QList<Handler> handlers = _handlers;
    for (const Handler &h : handlers) {
        if (!self)
            return;
        if (h.event == event)
            h.handler(args, ack);
    }
}

void SocketIoClient::onAck(const SocketIoPacket &packet)
{
    const auto it = _acks.find(*packet.id);
    // Unknown ids and acks whose packet has not gone out are ignored. The entry is erased before
    // the callback runs, so the callback may emit events that change _acks.
    if (it == _acks.end() || !it->sent)
        return;
    const AckCallback callback = std::move(it->callback);
    _acks.erase(it);
    if (callback)
        callback(packet.data.toArray());
}

void SocketIoClient::onTransportLost(const QString &reason)
{
    // Only acts while connecting or connected; repeated calls after teardown do nothing.
    if (_state != State::Connecting && _state != State::Connected)
        return;
    if (_state == State::Connecting) {
        teardownTransport();
        // A refused or dropped attempt is a "websocket error", as the reference client names it.
        const QString message = reason == QLatin1String("timeout") ? reason : QStringLiteral("websocket error");
        qCDebug(lcSocketIo) << "connection attempt failed:" << reason;
        QPointer<SocketIoClient> self(this);
        emit connectError(message, QJsonValue());
        // A slot may have closed the client, which leaves it Disconnected; only when still
        // Connecting is a retry scheduled.
        if (!self || _state != State::Connecting)
            return;
        scheduleReconnect();
        return;
    }
    endConnection(reason);
}

void SocketIoClient::endConnection(const QString &reason)
{
    // disconnected is emitted only when Connected was reached; a server Disconnect during the
    // handshake ends quietly, without a retry.
    const bool wasConnected = _state == State::Connected;
    teardownTransport();
    _state = State::Disconnected;
    qCInfo(lcSocketIo) << "disconnected from namespace" << _nsp << ":" << reason;
    if (wasConnected) {
        dropSentAcks();
        QPointer<SocketIoClient> self(this);
        emit disconnected(reason);
        // If a slot closed, reopened or deleted the client, no reconnect is scheduled.
        if (!self || _state != State::Disconnected)
            return;
    }
    scheduleReconnect();
}

void SocketIoClient::scheduleReconnect()
{
    // Stays Disconnected whenever no reconnect follows.
    _state = State::Disconnected;
    if (!_options.reconnection || _skipReconnect)
        return;
    // A negative limit means unlimited. With a limit of 3, three waits pass; the fourth call emits
    // reconnectFailed and resets the count for a later open().
    if (_options.reconnectionAttempts >= 0 && _backoff.attempts() >= _options.reconnectionAttempts) {
        _backoff.reset();
        emit reconnectFailed();
        return;
    }
    // duration() counts this attempt, so the first reconnectAttempt signal reports 1.
    const int delay = _backoff.duration();
    _state = State::WaitingToReconnect;
    qCDebug(lcSocketIo) << "reconnecting in" << delay << "ms";
    _reconnectTimer->start(delay);
}

void SocketIoClient::teardownTransport()
{
    _heartbeat->stop();
    _connectTimeout->stop();
    // What the old connection delivered and nobody handled yet goes with it.
    _inbound.clear();
    _inboundBytes = 0;
    _engineOpen = false;
    _pendingAttachments = 0;
    _sid.clear();
    if (!_ws)
        return;
    QWebSocket *ws = _ws;
    _ws = nullptr;
    // Signals are cut first, so closing the old socket cannot call onTransportEnded on the new
    // state. deleteLater is used because this may run inside one of that socket's signals.
    ws->disconnect(this);
    ws->close();
    ws->deleteLater();
}

void SocketIoClient::sendEngine(const QByteArray &frame)
{
    if (_ws)
        _ws->sendTextMessage(QString::fromUtf8(frame));
}

// Returns false without sending when the packet plus its one-byte Engine.IO type exceeds the
// server's maxPayload: with a limit of 100, a 100-byte packet makes a 101-byte frame and is held
// back.
bool SocketIoClient::sendPacket(const QByteArray &packet)
{
    // The server would end the connection over it, and whatever sent it
    // might send it again on the next one.
    if (_serverMaxPayload > 0 && packet.size() + 1 > _serverMaxPayload) {
        qCWarning(lcSocketIo).noquote() << "did not send" << describePacket(packet) << "of" << packet.size() + 1
                                        << "bytes: above the server's limit of" << _serverMaxPayload;
        return false;
    }
    sendEngine(EngineIoPacket::encode(Engine::Message, packet));
    return true;
}

void SocketIoClient::sendAck(quint64 session, qint64 id, const QList<json::OrderedJson> &args)
{
    // A reply to an event of an earlier connection would reach a server that no longer waits for it.
    if (session != _session || _state != State::Connected)
        return;
    sendPacket(SocketIoPacket::encode(Packet::Ack, _nsp, id, arrayData(args)));
}

void SocketIoClient::flushBuffer()
{
    // The buffer is emptied before sending, and held events go out in the order they were emitted.
    const QList<Buffered> buffered = std::exchange(_buffer, {});
    for (const Buffered &held : buffered) {
        if (!sendPacket(held.packet) && held.ackId)
            _acks.remove(*held.ackId);
    }
    // Every ack still listed belongs to a packet now sent, because packets that failed had their
    // entries removed above.
    for (PendingAck &ack : _acks)
        ack.sent = true;
}

void SocketIoClient::dropSentAcks()
{
    // Only sent acks are removed; unsent ones belong to buffered events that still wait for the
    // next connection.
    _acks.removeIf([](const auto &it) { return it.value().sent; });
}

} // namespace exam::socketio
