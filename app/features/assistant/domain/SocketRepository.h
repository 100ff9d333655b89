#pragma once

#include "features/assistant/data/CreateMessageDto.h"
#include "features/assistant/data/MarkReadModel.h"
#include "features/assistant/data/MessageModel.h"
#include "features/assistant/data/ReactionModel.h"
#include "features/assistant/data/StreamMessageModel.h"
#include "features/assistant/data/UserStatusModel.h"
#include "features/assistant/data/UserTypingModel.h"
#include "features/assistant/domain/SocketState.h"

#include <QJsonObject>
#include <QObject>

#include <functional>

namespace exam {

// The chat's real-time channel: one Socket.IO socket on the "/assistant"
// namespace. Handlers run on the UI event loop; a registration needs the
// socket that connect() creates, and each call adds one more handler.
class SocketRepository : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the socket once per object; `started` runs once the socket is set
    // up and asked to connect (not connected), also after a set-up failure.
    virtual void connect(std::function<void()> started = {}) = 0;
    virtual void disconnect() = 0;
    virtual bool hasSocket() const = 0;
    // Emits "send_message"; without a socket only logs.
    virtual void sendMessage(const CreateMessageDto &message) = 0;

    virtual void getUserTypingStatus(std::function<void(const UserTypingModel &)> handler) = 0;
    virtual void getUserReadStatus(std::function<void(const MarkReadModel &)> handler) = 0;
    virtual void reactionAdded(std::function<void(const ReactionModel &)> handler) = 0;
    virtual void onStreamMessage(std::function<void(const StreamMessageModel &)> handler) = 0;
    virtual void onMessageUpdated(std::function<void(const MessageModel &)> handler) = 0;
    virtual void onMessageDeleted(std::function<void(const QJsonObject &)> handler) = 0;
    virtual void onMessage(std::function<void(const MessageModel &)> handler) = 0;
    // False when there is no socket to register on.
    virtual bool onReconnect(std::function<void()> handler) = 0;
    virtual void getUserStatus(std::function<void(const UserStatusModel &)> handler) = 0;

signals:
    // Every state the connection goes through; nothing is kept for late listeners.
    void socketStateChanged(const exam::SocketState &state);
};

} // namespace exam
