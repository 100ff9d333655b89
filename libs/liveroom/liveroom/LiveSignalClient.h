#pragma once

#include "livekit_subset.pb.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace exam {

// The signalling channel to a LiveKit server: one WebSocket on "/rtc"
// carrying protobuf SignalRequest / SignalResponse frames. Keeps the
// connection alive with pings at the server's interval and reports a
// silent server as a lost connection.
class LiveSignalClient : public QObject
{
    Q_OBJECT

public:
    // The protocol revision this client implements; servers adapt to it.
    static constexpr int ProtocolVersion = 16;

    explicit LiveSignalClient(QObject *parent = nullptr);

    // Builds the signalling URL from the room URL as the server hands it out
    // (ws, wss, http or https, with or without a path). The result carries the
    // token: never log it.
    static QUrl signalUrl(const QUrl &roomUrl, const QString &token, bool autoSubscribe);

    void open(const QUrl &roomUrl, const QString &token, bool autoSubscribe);
    // Closes without a leave message (the server sees a dropped connection).
    void abort();
    // Sends a leave request and closes.
    void leave(livekit::DisconnectReason reason);
    bool isOpen() const { return _joined; }

    void send(const livekit::SignalRequest &request);

signals:
    void joined(const livekit::JoinResponse &join);
    void response(const livekit::SignalResponse &response);
    // The connection failed before the join response, with a readable reason.
    void failed(const QString &error);
    // An established connection went away (closed, errored or silent).
    void lost();

private:
    void onBinaryMessage(const QByteArray &data);
    void onClosed();
    void onError(QAbstractSocket::SocketError error);
    void sendPing();

    QWebSocket _socket;
    QTimer _pingTimer;
    QTimer _pongTimeout;
    bool _joined = false;
    bool _closing = false;
};

} // namespace exam
