/*
 * Opens and keeps the connection of one Socket.IO namespace. connect() reads the stored access
 * token into `_token`, then builds the client; its auth provider reads that cached token, and the
 * channel wires error and reconnect signals before opening. After a connection error
 * retryConnect() schedules its own reopen with a doubling wait, and each token read refreshes
 * `_token` first. `_generation` ties asynchronous callbacks to the cycle they began in, so work
 * started before disconnect() changes nothing.
 */
#include "shared/socket/SocketChannel.h"

#include "core/logging/Logger.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using exam::socketio::SocketIoClient;

namespace exam {

SocketChannel::SocketChannel(QUrl baseUrl, TokenStore *tokens, std::shared_ptr<socketio::TimerFactory> timers,
                             Setup setup, QObject *owner)
    : _baseUrl(std::move(baseUrl))
    , _tokens(tokens)
    , _timers(std::move(timers))
    , _setup(std::move(setup))
    , _owner(owner)
{
}

void SocketChannel::refreshToken(std::function<void()> then)
{
    // With no token store, `_token` keeps its value and `then` runs at once, inside this call.
    if (!_tokens) {
        if (then)
            then();
        return;
    }
    // The read may answer after this channel is gone; the QPointer keeps the callback from
    // touching a destroyed object.
    QPointer<SocketChannel> self(this);
    _tokens->read(TokenStore::accessTokenKey, [self, then = std::move(then)](std::optional<QString> value) {
        if (!self)
            return;
        self->_token = std::move(value);
        if (then)
            then();
    });
}

void SocketChannel::connect(std::function<void(SocketIoClient *)> created, std::function<void()> unset,
                            std::function<void()> started)
{
    // A second connect() while one is open or opening opens nothing but still calls `started`, so
    // callers can chain on it in every case.
    if (_socket || _connecting) {
        if (started)
            started();
        return;
    }
    _connecting = true;
    // Captured so the callback can tell whether disconnect() raised the counter while the token
    // was read.
    const quint64 generation = _generation;
    refreshToken(
        [this, generation, created = std::move(created), unset = std::move(unset), started = std::move(started)] {
            if (generation != _generation) {
                // disconnect() came while the token was read: no socket opens.
                if (started)
                    started();
                return;
            }
            _connecting = false;
            if (!_socket) {
                const QUrl url = _baseUrl.resolved(QUrl(_setup.path));
                // A base URL without a host, such as an empty one, resolves to a URL without a
                // host too; that case is reported through `unset` and no socket is made.
                if (!url.isValid() || url.host().isEmpty()) {
                    logger().error(u"Error setting up socket: "_s + u"the API base URL is not set"_s);
                    if (unset)
                        unset();
                } else {
                    socketio::SocketIoOptions options;
                    options.url = url;
                    options.nsp = _setup.nsp;
                    options.timerFactory = _timers;
                    // Asked at every attempt, the client's own reconnections included.
                    options.authProvider = [this] { return _setup.auth(_token); };
                    options.maxInboundMessageBytes = _setup.maxInboundMessageBytes;
                    _socket = new SocketIoClient(options, _owner);
                    // `created` runs before setupEventListeners(), so handlers it connects are
                    // connected first and, for the same signal, run before the channel's own.
                    if (created)
                        created(_socket);
                    setupEventListeners();
                    _socket->open();
                }
            }
            if (started)
                started();
        });
}

void SocketChannel::setupEventListeners()
{
    SocketIoClient *socket = _socket;
    // A failed connection both rereads the token and starts the channel's own delayed retry.
    QObject::connect(socket, &SocketIoClient::connectError, this, [this] {
        refreshToken();
        retryConnect();
    });
    // The client may reconnect on its own soon; let it send a fresh token.
    QObject::connect(socket, &SocketIoClient::disconnected, this, [this] { refreshToken(); });
    // Every automatic attempt reads the token that is stored by then.
    QObject::connect(socket, &SocketIoClient::reconnectAttempt, this, [this] { refreshToken(); });
}

void SocketChannel::retryConnect()
{
    if (!_socket || _socket->isConnected())
        return;
    // One timer is reused; stopping it restarts the wait rather than leaving a second retry
    // pending.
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
            // A socket disconnected while the token was read stays closed.
            if (generation == _generation && socket && socket == _socket && !socket->isConnected())
                socket->open();
        });
        // The wait doubles only when a retry fires and is clamped to 3..30: 3, 6, 12, 24, then 30
        // from there on; the next retryConnect() uses the new value.
        _retryWaitSeconds = std::clamp(_retryWaitSeconds * 2, 3, 30);
    };
    _retryTimer->start(_retryWaitSeconds * 1000);
}

void SocketChannel::disconnect()
{
    // Raising the generation first voids pending token reads from connect() and from retries, so
    // none of them opens a socket.
    ++_generation;
    _connecting = false;
    if (!_socket)
        return;
    SocketIoClient *socket = _socket;
    // Cleared before close(), so handlers that close() triggers see no current socket and
    // retryConnect() returns early.
    _socket = nullptr;
    socket->close();
    // The dying socket's later signals reach neither this channel nor the owner; deleteLater()
    // defers the deletion to the event loop.
    socket->disconnect(this);
    if (_owner)
        socket->disconnect(_owner);
    socket->deleteLater();
}

} // namespace exam
