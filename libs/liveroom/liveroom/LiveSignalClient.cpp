/*
 * Runs the LiveKit signalling WebSocket. open() builds the "/rtc" URL and starts the socket. Each
 * incoming binary frame is parsed as a SignalResponse, and the first join response marks the
 * client joined and starts pings at the server's interval. _closing and _joined together decide
 * what a close or error means: before the join it is reported once through failed() with a
 * readable reason, after it through lost(), and while this side is closing on purpose not at all.
 * A pong timeout that no incoming message stops aborts the socket and is handled like a close.
 */
#include "liveroom/LiveSignalClient.h"

#include <QDateTime>
#include <QUrlQuery>

namespace exam {

LiveSignalClient::LiveSignalClient(QObject *parent)
    : QObject(parent)
{
    // Single-shot: sendPing arms it and any parsed message stops it, so it fires only when the
    // server stays silent for the whole interval.
    _pongTimeout.setSingleShot(true);
    connect(&_socket, &QWebSocket::binaryMessageReceived, this, &LiveSignalClient::onBinaryMessage);
    connect(&_socket, &QWebSocket::disconnected, this, &LiveSignalClient::onClosed);
    // Qt 6.4 names the error signal `error`.
    connect(&_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &LiveSignalClient::onError);
    connect(&_pingTimer, &QTimer::timeout, this, &LiveSignalClient::sendPing);
    connect(&_pongTimeout, &QTimer::timeout, this, [this] {
        // A server that stops answering is as good as gone.
        _socket.abort();
        // onClosed is called directly here. If the socket also emits disconnected, the _closing
        // flag this call sets makes that second call return after stopping the timers.
        onClosed();
    });
}

QUrl LiveSignalClient::signalUrl(const QUrl &roomUrl, const QString &token, bool autoSubscribe)
{
    QUrl url = roomUrl;
    if (url.scheme() == u"http")
        url.setScheme(QStringLiteral("ws"));
    if (url.scheme() == u"https")
        url.setScheme(QStringLiteral("wss"));
    QString path = url.path();
    // Trailing slashes are stripped so that a path of "/" or "" both give "/rtc", never "//rtc".
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/rtc"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("access_token"), token);
    query.addQueryItem(QStringLiteral("auto_subscribe"), autoSubscribe ? QStringLiteral("1") : QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("protocol"), QString::number(ProtocolVersion));
    query.addQueryItem(QStringLiteral("sdk"), QStringLiteral("cpp"));
    query.addQueryItem(QStringLiteral("version"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    return url;
}

void LiveSignalClient::open(const QUrl &roomUrl, const QString &token, bool autoSubscribe)
{
    _joined = false;
    _closing = true; // the old socket's close is not this connection's failure
    _socket.abort();
    // Cleared after the abort so that the new socket's own close or error is reported again.
    _closing = false;
    _socket.open(signalUrl(roomUrl, token, autoSubscribe));
}

void LiveSignalClient::abort()
{
    // Set first so that any disconnected or error signal the abort raises is ignored, and neither
    // lost() nor failed() follows.
    _closing = true;
    _pingTimer.stop();
    _pongTimeout.stop();
    _joined = false;
    _socket.abort();
}

void LiveSignalClient::leave(livekit::DisconnectReason reason)
{
    // Only a joined session gets a leave message; send() drops it anyway if the socket is no
    // longer connected.
    if (_joined) {
        livekit::SignalRequest request;
        request.mutable_leave()->set_reason(reason);
        request.mutable_leave()->set_action(livekit::LeaveRequest::DISCONNECT);
        send(request);
        // Flushed so that the leave is written out before the close() or abort() below.
        _socket.flush();
    }
    _closing = true;
    _pingTimer.stop();
    _pongTimeout.stop();
    _joined = false;
    // A socket still in its handshake (a rejoin waiting on the server) has
    // no WebSocket to close: close() would leave its connection open, for
    // the server to answer later with a join nobody wants.
    if (_socket.state() == QAbstractSocket::ConnectedState)
        _socket.close();
    else
        _socket.abort();
}

void LiveSignalClient::send(const livekit::SignalRequest &request)
{
    // Requests made while not connected are dropped, not queued.
    if (_socket.state() != QAbstractSocket::ConnectedState)
        return;
    const std::string bytes = request.SerializeAsString();
    _socket.sendBinaryMessage(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

void LiveSignalClient::onBinaryMessage(const QByteArray &data)
{
    livekit::SignalResponse message;
    if (!message.ParseFromArray(data.constData(), int(data.size()))) {
        qWarning("live room: dropped a signal message that does not parse");
        return;
    }
    // Any parsed message, not only a pong, counts as a sign of life and cancels the pending
    // timeout.
    _pongTimeout.stop();
    if (message.has_join()) {
        _joined = true;
        const auto &join = message.join();
        // A ping_interval of 0 leaves pings off. The timeout is at least one second longer than
        // the interval: an interval of 10 and a timeout of 5 give an 11 s timeout.
        if (join.ping_interval() > 0) {
            _pingTimer.start(join.ping_interval() * 1000);
            _pongTimeout.setInterval(std::max(join.ping_timeout(), join.ping_interval() + 1) * 1000);
        }
        // The join response goes out only through joined(), never also through response().
        emit joined(join);
        return;
    }
    emit response(message);
}

void LiveSignalClient::sendPing()
{
    // The same timestamp goes out twice, once in the plain ping field and once in a ping_req
    // message.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    livekit::SignalRequest legacy;
    legacy.set_ping(now);
    send(legacy);
    livekit::SignalRequest ping;
    ping.mutable_ping_req()->set_timestamp(now);
    send(ping);
    // Not restarted while it runs, so the timeout counts from the oldest unanswered ping.
    if (!_pongTimeout.isActive())
        _pongTimeout.start();
}

void LiveSignalClient::onClosed()
{
    _pingTimer.stop();
    _pongTimeout.stop();
    // The timers stop even for an expected close; only the report is skipped.
    if (_closing)
        return;
    // Set so that a later error or a second disconnect reports nothing more.
    _closing = true;
    if (_joined) {
        _joined = false;
        emit lost();
    } else {
        emit failed(tr("The room server closed the connection before the join"));
    }
}

void LiveSignalClient::onError(QAbstractSocket::SocketError error)
{
    if (_closing)
        return;
    // Returning without setting _closing leaves onClosed free to emit lost().
    if (_joined)
        return; // disconnected() follows and reports the loss
    _closing = true;
    // The socket's own error text can quote the URL, which holds the token.
    QString text;
    const QString raw = _socket.errorString();
    // The message is chosen first from status codes found in the error string, then from the error
    // code; the raw string itself is never passed on.
    if (raw.contains(u"401") || raw.contains(u"403"))
        text = tr("The room server refused the access token");
    else if (raw.contains(u"404"))
        text = tr("The room server has no signalling endpoint at this address");
    else if (error == QAbstractSocket::ConnectionRefusedError)
        text = tr("The room server refused the connection");
    else if (error == QAbstractSocket::HostNotFoundError)
        text = tr("The room server's host was not found");
    else
        text = tr("Could not reach the room server (socket error %1)").arg(int(error));
    // Aborted after _closing is set, so any disconnect this causes is ignored and failed() is the
    // only report.
    _socket.abort();
    emit failed(text);
}

} // namespace exam
