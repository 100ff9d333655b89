/*
 * Screens raw TCP connections before handing them to Qt's WebSocket server. accept() caps the held
 * sockets and arms a header deadline. inspect() peeks until the blank line that ends the header,
 * then answers errors itself over plain HTTP or passes the socket to the WebSocket server.
 * takeHandshake() applies message limits and emits connected. _held tracks each socket from
 * acceptance until it closes or is deleted. That count holds whichever side owns the socket, and
 * heldConnections() prunes it before each admission check.
 */
#include "features/verify/data/PairingListener.h"

#include "core/logging/Logger.h"
#include "core/time/Clock.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

struct RequestHeader
{
    bool upgrade = false;
    bool hasOrigin = false;
};

RequestHeader readHeader(const QByteArray &header)
{
    RequestHeader request;
    bool upgradeHeader = false;
    bool connectionUpgrade = false;
    const QList<QByteArray> lines = header.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines with no name before a colon, or no colon at all, are ignored.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "upgrade")
            upgradeHeader = value == "websocket";
        else if (name == "connection")
            connectionUpgrade = value.contains("upgrade");
        else if (name == "origin" || name == "sec-websocket-origin")
            request.hasOrigin = true;
    }
    request.upgrade = lines.value(0).startsWith("GET ") && upgradeHeader && connectionUpgrade;
    return request;
}

} // namespace

PairingListener::PairingListener(Clock *clock, QObject *parent)
    : QObject(parent)
    , _clock(clock)
    , _tcp(new QTcpServer(this))
    , _webSockets(new QWebSocketServer(u"exam-pairing"_s, QWebSocketServer::NonSecureMode, this))
{
    connect(_tcp, &QTcpServer::newConnection, this, &PairingListener::accept);
    connect(_webSockets, &QWebSocketServer::newConnection, this, &PairingListener::takeHandshake);
}

PairingListener::~PairingListener() = default;

bool PairingListener::listen(const QHostAddress &address, quint16 port)
{
    // Already listening returns true without rebinding, even for a different address or port.
    return _tcp->isListening() || _tcp->listen(address, port);
}

void PairingListener::close()
{
    _tcp->close();
}

bool PairingListener::isListening() const
{
    return _tcp->isListening();
}

quint16 PairingListener::serverPort() const
{
    return _tcp->serverPort();
}

QString PairingListener::errorString() const
{
    return _tcp->errorString();
}

qsizetype PairingListener::heldConnections()
{
    // Drops sockets already deleted (null QPointer) or unconnected, so the count reflects live
    // connections only.
    _held.removeIf([](const QPointer<QTcpSocket> &socket) {
        return !socket || socket->state() == QAbstractSocket::UnconnectedState;
    });
    return _held.size();
}

void PairingListener::accept()
{
    while (QTcpSocket *socket = _tcp->nextPendingConnection()) {
        // Parented to the listener so it is deleted with it, even if it never disconnects.
        socket->setParent(this);
        // Checked before appending: with four held, a fifth is aborted and not counted.
        if (heldConnections() >= maxConnections) {
            // Not a byte back: whoever it is learns nothing of this machine.
            logger().warning(u"A pairing connection from %1 was closed: %2 connections are open already"_s.arg(
                socket->peerAddress().toString(), QString::number(maxConnections)));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        _held.append(socket);
        // Deletion on disconnect nulls its QPointer in _held, which the next count prunes.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The deadline is stopped only once a full header or an oversized one is seen; otherwise
        // the socket is aborted after ten seconds.
        Timer *deadline = _clock->callAfter(headerTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, deadline] { inspect(socket, deadline); });
        // Bytes may have arrived before readyRead was connected; without this call they would wait
        // for the next readyRead.
        if (socket->bytesAvailable() > 0)
            inspect(socket, deadline);
    }
}

// Only peeks, so that the WebSocket handshake still reads the whole request.
void PairingListener::inspect(QTcpSocket *socket, Timer *deadline)
{
    // One byte beyond the limit is peeked so that a header of 8193 bytes with no blank line can be
    // told apart from one that is still arriving.
    const QByteArray seen = socket->peek(maxHeaderBytes + 1);
    const qsizetype end = seen.indexOf("\r\n\r\n");
    // No end yet and within the limit: returns and waits for the next readyRead.
    if (end < 0) {
        if (seen.size() > maxHeaderBytes) {
            deadline->stop();
            answer(socket, "431 Request Header Fields Too Large", "Request header too large.");
        }
        return;
    }
    deadline->stop();
    // The header is complete, so later data is not inspected again.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const RequestHeader request = readHeader(seen.left(end));
    if (!request.upgrade) {
        answer(socket, "404 Not Found", "Only WebSocket connections are supported.");
        return;
    }
    if (request.hasOrigin) {
        answer(socket, "403 Forbidden", "Connections from web pages are not accepted.");
        return;
    }
    // From here the WebSocket side owns the socket.
    disconnect(socket, nullptr, this, nullptr);
    // The WebSocket side handles the socket's end from here, so the listener's own deletion on
    // disconnect is removed.
    disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    _webSockets->handleConnection(socket);
    // The handshake reader waits for readyRead, which already came.
    QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
}

void PairingListener::answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &text)
{
    // Stops every readyRead receiver, so data arriving after the answer is ignored.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                  + QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
    // Qt writes pending data before closing; the disconnected signal then deletes the socket.
    socket->disconnectFromHost();
}

void PairingListener::takeHandshake()
{
    // Drains every handshake completed since the last signal.
    while (QWebSocket *socket = _webSockets->nextPendingConnection()) {
        socket->setParent(this);
        // Messages and frames larger than 64 KiB are refused by the socket.
        socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(maxMessageBytes);
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        emit connected(socket);
    }
}

} // namespace exam
