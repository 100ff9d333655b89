#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace exam {

class Clock;
class Timer;

// The local-network listener phones connect to. It reads each request's
// header before the WebSocket handshake sees it:
// - a request that is no WebSocket upgrade gets 404 with the text
//   "Only WebSocket connections are supported.";
// - an upgrade that carries an Origin header is refused with 403: browsers
//   always send one, the phone app never does, so a web page open on the
//   examinee's machine or network cannot drive the pairing;
// - any other upgrade goes to the WebSocket handshake and becomes a
//   connection.
// A connection whose request header has not come in full within ten seconds
// is dropped.
class PairingListener : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxHeaderBytes = qsizetype(8) * 1024;
    static constexpr qint64 maxMessageBytes = qint64(64) * 1024;
    static constexpr int headerTimeoutMs = 10'000;

    explicit PairingListener(Clock *clock, QObject *parent = nullptr);
    ~PairingListener() override;

    // False, with errorString(), when the address and port cannot be bound.
    bool listen(const QHostAddress &address, quint16 port);
    void close();
    bool isListening() const;
    quint16 serverPort() const;
    QString errorString() const;

signals:
    // A phone connected; the listener owns the connection until it closes.
    void connected(QWebSocket *socket);

private:
    void accept();
    void inspect(QTcpSocket *socket, Timer *deadline);
    static void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &text);
    void takeHandshake();

    Clock *_clock;
    QTcpServer *_tcp;
    QWebSocketServer *_webSockets;
};

} // namespace exam
