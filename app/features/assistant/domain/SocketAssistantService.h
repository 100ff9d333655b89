#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "features/assistant/domain/SocketRepository.h"
#include "features/assistant/domain/SocketState.h"

#include <QPointer>

#include <memory>

namespace exam {

class AssistantService;

// The assistant's connection to the "/assistant" namespace while the chat is
// open: connects the socket when built, mirrors its state, routes the pieces
// of streamed answers to the conversation and sends the user's messages.
class SocketAssistantService : public exam::Notifier
{
    Q_OBJECT
public:
    // The conversation that receives the answers, if one is open.
    using Conversation = std::function<AssistantService *()>;

    // Connects at once; the handlers are registered once the socket is set up.
    SocketAssistantService(std::shared_ptr<SocketRepository> repository, const Listen &listenToProfile,
                           Conversation conversation, QObject *parent = nullptr);

    const SocketState &state() const { return _state; }

    void sendMessage(const QString &assistantBotId, const QList<qint64> &attachmentIds, const QString &text,
                     const QString &pId);

    // Routes one piece of a streamed answer to the conversation.
    void handleStreamMessage(const StreamMessageModel &message);

private:
    void registerHandlers();
    void publish(SocketState next);
    void mirrorProfile();

    std::shared_ptr<SocketRepository> _repository;
    Conversation _conversation;
    ProviderSubscription _profile;
    SocketState _state;
};

} // namespace exam
