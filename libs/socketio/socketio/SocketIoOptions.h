#pragma once

#include "json/OrderedJson.h"
#include "socketio/TimerFactory.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace exam::socketio {

struct SocketIoOptions
{
    // The server: http(s):// or ws(s)://. Its path names the namespace
    // ("http://host/environment" -> "/environment") unless nsp is set.
    QUrl url;
    QString nsp;
    // The Engine.IO endpoint on the server.
    QString path = QStringLiteral("/socket.io/");
    // Extra handshake query parameters and HTTP headers.
    QList<QPair<QString, QString>> query;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Called at every connection attempt, so a value that changed since the
    // last attempt (a refreshed token) is the one sent. Returns the auth
    // object of the namespace connect, or null for none.
    std::function<json::OrderedJson()> authProvider;

    bool reconnection = true;
    int reconnectionAttempts = -1; // -1: without limit
    int reconnectionDelayMs = 1000;
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    // From the start of an attempt until the namespace is connected.
    int connectTimeoutMs = 20000;

    // Inbound messages above this size are dropped unread, with one log line
    // that names the event and its size. The default is the Socket.IO
    // server's own default limit for what it accepts (maxHttpBufferSize).
    qint64 maxInboundMessageBytes = 1'000'000;
    // Messages above this end the connection before they are held whole
    // (the WebSocket stops reading them); the client then reconnects.
    qint64 maxTransportMessageBytes = qint64(16) * 1024 * 1024;
    // Inbound messages waiting for their handlers, in bytes. A server that
    // sends faster than the handlers keep up with loses the connection
    // beyond this rather than fill the memory.
    qint64 maxQueuedInboundBytes = qint64(32) * 1024 * 1024;
    // Events emitted while not connected that are held for the next
    // connection; beyond this the oldest is dropped.
    int maxBufferedEvents = 100;

    // Null: real QTimers.
    std::shared_ptr<TimerFactory> timerFactory;
    // Jitter source, a value in [0, 1). Null: QRandomGenerator.
    std::function<double()> random;
};

} // namespace exam::socketio
