#pragma once

#include "features/assistant/domain/StreamMessageState.h"
#include "features/media_manager/data/models/AttachmentModel.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

namespace exam {

enum class AssistantStateStatus { initial, typing, success };

// The conversation's state besides its messages (ChatMessagesModel).
struct AssistantState
{
    QString conversationId;
    std::optional<QString> assistantBotId;
    // The screen path whose bots were last loaded.
    QString aiName = QStringLiteral("general");
    bool isOpen = false;
    AssistantStateStatus status = AssistantStateStatus::initial;
    QHash<QString, StreamMessageState> streamMessages;
    // Uploaded, waiting to go with the next message.
    QList<AttachmentModel> attachments;
    // The upload tasks started for this conversation, in order.
    QStringList attachmentIds;

    bool operator==(const AssistantState &) const = default;
};

} // namespace exam
