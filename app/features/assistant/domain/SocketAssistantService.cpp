/*
 * Connects the assistant's socket as soon as it is built and keeps a SocketState that it replaces
 * and publishes on each change. The state comes from the repository's signal, the profile and the
 * user-status handler. Once the repository reports the socket set up, the handlers are registered.
 * Streamed pieces then go through handleStreamMessage to whichever conversation the Conversation
 * callback returns at that moment. sendMessage packs the user's message into a CreateMessageDto
 * for the repository.
 */
#include "features/assistant/domain/SocketAssistantService.h"

#include "core/logging/Logger.h"
#include "features/assistant/domain/AssistantService.h"
#include "features/user/domain/ProfileProvider.h"

using namespace Qt::StringLiterals;

namespace exam {

SocketAssistantService::SocketAssistantService(std::shared_ptr<SocketRepository> repository,
                                               const Listen &listenToProfile, Conversation conversation,
                                               QObject *parent)
    : Notifier(parent)
    , _repository(std::move(repository))
    , _conversation(std::move(conversation))
{
    // Each state the repository emits replaces this service's state whole, including the user and
    // status fields.
    connect(_repository.get(), &SocketRepository::socketStateChanged, this,
            [this](const SocketState &state) { publish(state); });
    if (listenToProfile) {
        _profile = listenToProfile([this] { mirrorProfile(); });
        // Only later changes count: the profile held now is not taken.
    }
    // The repository may run `started` after this service is gone; the guard makes it do nothing
    // then.
    QPointer<SocketAssistantService> self(this);
    _repository->connect([self] {
        if (self)
            self->registerHandlers();
    });
}

void SocketAssistantService::publish(SocketState next)
{
    replaceState(_state, std::move(next));
}

void SocketAssistantService::mirrorProfile()
{
    auto *profile = _profile.get<ProfileProvider>();
    // Without a profile provider or a loaded profile, the state is left as it is.
    if (!profile || !profile->value())
        return;
    // A fresh state carries over only the user, connection state and status; every other field
    // returns to its default.
    SocketState next;
    next.currentUser = profile->value();
    next.socketState = _state.socketState;
    next.status = _state.status;
    publish(std::move(next));
}

void SocketAssistantService::registerHandlers()
{
    logger().info(u"assitant socket connected"_s);
    SocketRepository *socket = _repository.get();
    // The socket may outlive this service for a moment (its provider goes
    // after it): the handlers check that the service is still there.
    QPointer<SocketAssistantService> self(this);
    socket->getUserStatus([self](const UserStatusModel &status) {
        // Status updates that carry no status are dropped without touching the state.
        if (!self || !status.status)
            return;
        logger().debug(u"User status updated: "_s + enumText(*status.status));
        SocketState next;
        next.currentUser = self->_state.currentUser;
        next.socketState = self->_state.socketState;
        next.status = status.status;
        self->publish(std::move(next));
    });
    socket->onReconnect([] { logger().debug(u"reconnect hi hii :D "_s); });
    socket->onMessage([](const MessageModel &) { logger().info(u"socket message received"_s); });
    socket->onMessageDeleted([](const QJsonObject &) { logger().info(u"socket message deleted  "_s); });
    socket->onMessageUpdated([](const MessageModel &) { logger().info(u"socket message updated  "_s); });
    // The guard is checked per piece, so pieces that come after the service is destroyed are
    // dropped.
    socket->onStreamMessage([self](const StreamMessageModel &message) {
        if (self)
            self->handleStreamMessage(message);
    });
    socket->reactionAdded([](const ReactionModel &) {});
    socket->getUserReadStatus([](const MarkReadModel &) {});
    socket->getUserTypingStatus([](const UserTypingModel &) {});
}

void SocketAssistantService::handleStreamMessage(const StreamMessageModel &message)
{
    // The conversation is looked up anew for each piece, so pieces that arrive while none is open
    // are lost.
    AssistantService *conversation = _conversation ? _conversation() : nullptr;
    if (!conversation || !message.type) {
        if (!message.type)
            logger().info(u"socket stream message of an unknown type"_s);
        return;
    }
    // A missing pId or content is passed on as an empty string, not dropped.
    const QString pId = message.pId.value_or(QString());
    const QString content = message.content.value_or(QString());
    switch (*message.type) {
    // Only the completing message carries the answer's full text; a text delta carries just one
    // piece.
    case StreamMessageType::completed:
        conversation->completeStream(pId, content);
        break;
    case StreamMessageType::textDelta:
        conversation->addChunk(pId, content);
        break;
    case StreamMessageType::start:
        conversation->startStream(pId);
        break;
    }
}

void SocketAssistantService::sendMessage(const QString &assistantBotId, const QList<qint64> &attachmentIds,
                                         const QString &text, const QString &pId)
{
    // One message per call: the text, the pId that keys its answer, the stored files' ids and the
    // chosen bot.
    CreateMessageDto message;
    message.content = text;
    message.pId = pId;
    message.attachmentIds = attachmentIds;
    message.assistantBotId = assistantBotId;
    _repository->sendMessage(message);
}

} // namespace exam
