#pragma once

#include "json/OrderedJson.h"
#include "socketio/Backoff.h"
#include "socketio/SocketIoAck.h"
#include "socketio/SocketIoOptions.h"
#include "socketio/Timer.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace exam::socketio {

struct SocketIoPacket;

// A Socket.IO (protocol 5) client socket on one namespace, over Engine.IO
// (protocol 4) on a WebSocket; no HTTP long-polling.
//
// Behaves like the reference client: the auth object is asked for at every
// attempt; events sent while not connected are held and sent once connected;
// a lost transport or heartbeat is followed by automatic reconnection with
// back-off; a connect error from the server (rejected auth) and a server-side
// disconnect are not, and need open() again. Payloads and the auth object are
// never logged.
//
// Against a server that floods or sends too much: inbound messages are
// handled in slices of a few milliseconds per turn of the event loop, so a
// burst never holds the loop for long (the heartbeat is answered at once);
// messages above the inbound limit are dropped with one log line; nothing
// larger than the server says it accepts is sent; the events held while not
// connected are bounded.
class SocketIoClient : public QObject
{
    Q_OBJECT

public:
    enum class State { Disconnected, Connecting, Connected, WaitingToReconnect };
    Q_ENUM(State)

    using EventHandler = std::function<void(const QJsonArray &args, const SocketIoAck &ack)>;
    using AckCallback = std::function<void(const QJsonArray &args)>;

    explicit SocketIoClient(SocketIoOptions options, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // Starts connecting; does nothing unless disconnected.
    void open();
    // Leaves the namespace and closes the connection; no reconnection follows.
    void close();

    State state() const { return _state; }
    bool isConnected() const { return _state == State::Connected; }
    // The namespace's session id while connected.
    QString sid() const { return _sid; }
    QString nsp() const { return _nsp; }

    // Handlers of one event run in the order they were added. Returns an id for off().
    int on(const QString &event, EventHandler handler);
    void off(int handlerId);

    // Sends an event. With an ack callback the server is asked to acknowledge,
    // and the callback gets its reply; a reply that has not come when the
    // connection drops is never delivered.
    void emitEvent(const QString &event, const QList<json::OrderedJson> &args = {}, AckCallback ack = {});

signals:
    void connected();
    // Rejected by the server (its message and data), or an attempt that
    // failed ("websocket error", "timeout"); only the latter is retried.
    void connectError(const QString &message, const QJsonValue &data);
    // Reasons: "io server disconnect", "io client disconnect", "transport close",
    // "transport error", "ping timeout".
    void disconnected(const QString &reason);
    void reconnectAttempt(int attempt);
    // An automatic reconnection reached the server (before the namespace connects).
    void reconnected(int attempt);
    void reconnectFailed();
    void eventReceived(const QString &event, const QJsonArray &args);

private:
    friend class SocketIoAck;

    struct PendingAck
    {
        AckCallback callback;
        bool sent = false;
    };

    // A message of the transport waiting for its turn, or the transport's end.
    struct Inbound
    {
        enum class Kind { Text, Binary, Lost };
        Kind kind = Kind::Text;
        QByteArray data; // the frame; for Lost, the reason
        quint64 session = 0;
    };

    struct Buffered
    {
        QByteArray packet;
        std::optional<qint64> ackId;
    };

    void startAttempt(bool isReconnect);
    void onTextFrame(const QString &frame);
    void onBinaryFrame(const QByteArray &frame);
    void onTransportEnded(const QString &reason);
    void enqueue(Inbound::Kind kind, QByteArray data);
    void scheduleDrain();
    void drainInbound();
    void handleText(const QByteArray &frame);
    void handleBinary(const QByteArray &frame);
    void onEngineOpen(const QByteArray &data);
    void onSocketPacket(const QByteArray &data);
    void onNamespaceConnect(const SocketIoPacket &packet);
    void onNamespaceConnectError(const SocketIoPacket &packet);
    void onEvent(const SocketIoPacket &packet);
    void onAck(const SocketIoPacket &packet);
    void onTransportLost(const QString &reason);
    void endConnection(const QString &reason);
    void scheduleReconnect();
    void teardownTransport();
    void sendEngine(const QByteArray &frame);
    // False when the packet is above what the server accepts: it is not sent.
    bool sendPacket(const QByteArray &packet);
    void sendAck(quint64 session, qint64 id, const QList<json::OrderedJson> &args);
    void flushBuffer();
    void dropSentAcks();
    QUrl handshakeUrl() const;

    SocketIoOptions _options;
    QString _nsp;
    State _state = State::Disconnected;
    QString _sid;
    QWebSocket *_ws = nullptr;
    bool _engineOpen = false;
    bool _attemptIsReconnect = false;
    bool _skipReconnect = false;
    quint64 _session = 0;
    int _pendingAttachments = 0;

    std::shared_ptr<TimerFactory> _timers;
    std::unique_ptr<Timer> _heartbeat;
    std::unique_ptr<Timer> _connectTimeout;
    std::unique_ptr<Timer> _reconnectTimer;
    int _heartbeatMs = 0;
    // The largest message the server accepts (its handshake's maxPayload); 0: unknown.
    qint64 _serverMaxPayload = 0;
    Backoff _backoff;

    QList<Inbound> _inbound;
    qint64 _inboundBytes = 0;
    bool _drainScheduled = false;

    QList<Buffered> _buffer;
    QHash<qint64, PendingAck> _acks;
    qint64 _nextAckId = 0;

    struct Handler
    {
        int id;
        QString event;
        EventHandler handler;
    };
    QList<Handler> _handlers;
    int _nextHandlerId = 1;
};

} // namespace exam::socketio
