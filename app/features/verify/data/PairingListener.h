#pragma once

#include <QHostAddress>
#include <QList>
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
// is dropped. Only a few connections are held at once; one beyond them is
// closed as it comes, before anything is read from it or written to it.
class PairingListener : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxHeaderBytes = qsizetype(8) * 1024;
    static constexpr qint64 maxMessageBytes = qint64(64) * 1024;
    static constexpr int headerTimeoutMs = 10'000;
    // Connections held at once, from their first byte to their close. A
    // phone needs one, two while the connection it had still closes as it
    // connects again (the confirmation page drops it); the other two leave
    // room for a second try of the examinee or a probe on the network whose
    // header has not come in yet, without letting a crowd of peers each get
    // the greeting, which names the user and the exam.
    static constexpr int maxConnections = 4;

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
    qsizetype heldConnections();

    Clock *_clock;
    QTcpServer *_tcp;
    QWebSocketServer *_webSockets;
    // Every connection from its acceptance until it closes, whoever owns it
    // by then (the WebSocket side once its header has been read).
    QList<QPointer<QTcpSocket>> _held;
};

} // namespace exam
