#pragma once

#include "core/storage/TokenStore.h"
#include "socketio/SocketIoClient.h"
#include "socketio/TimerFactory.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace exam {

// The connection of one Socket.IO namespace with its own retry beside the
// client's automatic reconnection: after a connection error it waits 3 s,
// then twice the last wait, at most 30 s. The wait lives as long as this
// object and is never reset. The stored access token is read again before
// every attempt, so a refreshed token is the one the next attempt sends.
//
// The socket is a child of `owner`; disconnect() also drops the socket's
// connections to `owner`, so handlers the owner added stop with it.
class SocketChannel : public QObject
{
public:
    struct Setup
    {
        // The path under the API base URL, and the namespace.
        QString path;
        QString nsp;
        qint64 maxInboundMessageBytes = 0;
        // The handshake auth made from the token stored at the attempt.
        std::function<json::OrderedJson(const std::optional<QString> &)> auth;
    };

    // `baseUrl` is the API base URL (ending with a slash).
    SocketChannel(QUrl baseUrl, TokenStore *tokens, std::shared_ptr<socketio::TimerFactory> timers, Setup setup,
                  QObject *owner);

    // Opens the socket unless one is open or opening. `created` gets a new
    // socket before it opens (the place to add handlers that must run
    // before the channel's own); `unset` runs when the base URL has no
    // host; `started` runs in every case once the attempt has begun.
    void connect(std::function<void(socketio::SocketIoClient *)> created, std::function<void()> unset,
                 std::function<void()> started);
    void disconnect();

    socketio::SocketIoClient *socket() const { return _socket; }
    int retryWaitSeconds() const { return _retryWaitSeconds; }

private:
    void setupEventListeners();
    void retryConnect();
    void refreshToken(std::function<void()> then = {});

    QUrl _baseUrl;
    QPointer<TokenStore> _tokens;
    std::shared_ptr<socketio::TimerFactory> _timers;
    Setup _setup;
    QObject *_owner;
    QPointer<socketio::SocketIoClient> _socket;
    // Counts disconnect() calls: work that began before one is dropped.
    quint64 _generation = 0;
    std::optional<QString> _token;
    int _retryWaitSeconds = 3;
    std::unique_ptr<socketio::Timer> _retryTimer;
    bool _connecting = false;
};

} // namespace exam
