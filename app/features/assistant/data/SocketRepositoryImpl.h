#pragma once

#include "core/storage/TokenStore.h"
#include "features/assistant/domain/SocketRepository.h"
#include "shared/socket/SocketChannel.h"
#include "socketio/SocketIoClient.h"
#include "socketio/TimerFactory.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace exam {

// The "/assistant" socket; its connection, retry and token refresh are the
// SocketChannel's. With no token stored the handshake's "token" is the text
// "null" and the server refuses it.
//
// Payloads are never logged, only their event name, size and the reason
// they could not be read. A payload that is not the expected record is
// dropped; the connection and the other handlers go on.
class SocketRepositoryImpl : public SocketRepository
{
    Q_OBJECT
public:
    // `baseUrl` is the API base URL (ending with a slash); `timers` runs the
    // socket's waits on the client's clock.
    SocketRepositoryImpl(QUrl baseUrl, TokenStore *tokens, std::shared_ptr<socketio::TimerFactory> timers,
                         QObject *parent = nullptr);
    ~SocketRepositoryImpl() override;

    void connect(std::function<void()> started = {}) override;
    void disconnect() override;
    bool hasSocket() const override { return _channel.socket() != nullptr; }
    void sendMessage(const CreateMessageDto &message) override;

    void getUserTypingStatus(std::function<void(const UserTypingModel &)> handler) override;
    void getUserReadStatus(std::function<void(const MarkReadModel &)> handler) override;
    void reactionAdded(std::function<void(const ReactionModel &)> handler) override;
    void onStreamMessage(std::function<void(const StreamMessageModel &)> handler) override;
    void onMessageUpdated(std::function<void(const MessageModel &)> handler) override;
    void onMessageDeleted(std::function<void(const QJsonObject &)> handler) override;
    void onMessage(std::function<void(const MessageModel &)> handler) override;
    bool onReconnect(std::function<void()> handler) override;
    void getUserStatus(std::function<void(const UserStatusModel &)> handler) override;

    socketio::SocketIoClient *socket() const { return _channel.socket(); }
    // The wait before the next own retry, in seconds.
    int retryWaitSeconds() const { return _channel.retryWaitSeconds(); }

    // The handshake auth: {"token": the stored token, or the text "null"}.
    static json::OrderedJson authObject(const std::optional<QString> &token);

    // A finished answer arrives whole in one "completed" event: the limit
    // leaves room for long answers and keeps a flood of them bounded.
    static constexpr qint64 maxEventBytes = qint64(1024) * 1024;

private:
    enum class Check { Shape, None };

    void setupEventListeners(socketio::SocketIoClient *socket);
    void publish(SocketStateEnum state);
    // Registers a handler that reads the payload as T; with Check::Shape a
    // missing or non-object payload is logged before it is dropped.
    template<typename T>
    void onRecord(const QString &event, Check check, std::function<void(const T &)> handler);

    SocketChannel _channel;
};

} // namespace exam
