#pragma once

#include "features/assistant/data/ChatEnums.h"
#include "json/OrderedJson.h"

#include <QList>
#include <QString>

#include <optional>

namespace exam {

// The one argument of "send_message". Written only; all eleven keys in their
// order, absent values as null.
struct CreateMessageDto
{
    std::optional<QString> content;
    std::optional<QString> pId;
    ChatType chatType = ChatType::assistant;
    AssistantType assistantType = AssistantType::userManager;
    MessageTypes type = MessageTypes::text;
    std::optional<qint64> recipientId;
    std::optional<qint64> groupId;
    QList<qint64> attachmentIds;
    std::optional<QJsonValue> repliedMessage; // never set
    std::optional<QString> assistantBotId;
    std::optional<qint64> replyToId;

    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const CreateMessageDto &) const = default;
};

} // namespace exam
