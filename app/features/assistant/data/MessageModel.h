#pragma once

#include "core/either/Either.h"
#include "features/assistant/data/ChatEnums.h"
#include "features/assistant/data/ReactionModel.h"
#include "features/assistant/data/ReadStatus.h"
#include "features/media_manager/data/models/AttachmentModel.h"
#include "features/user/data/models/GroupModel.h"
#include "features/user/data/models/UserModel.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <optional>

namespace exam {

// A chat message ("new_message", "message_updated"; nested in reactions and
// replies). Every field may be absent.
struct MessageModel
{
    std::optional<qint64> id;
    std::optional<QString> pId;
    std::optional<QString> content;
    std::optional<MessageTypes> type;
    std::optional<ChatType> chatType;
    std::optional<MessageStatus> status;
    std::optional<qint64> replyToId;
    std::shared_ptr<const MessageModel> replyToMessage; // shared: records are immutable
    std::optional<bool> isEdited;
    std::optional<QDateTime> createdAt;
    std::optional<UserModel> sender;
    std::optional<UserModel> recipient;
    std::optional<GroupModel> group;
    std::optional<QList<AttachmentModel>> attachments;
    std::optional<QList<ReadStatus>> readStatuses;
    std::optional<UserModel> replyTo;
    std::optional<QList<ReactionModel>> reactions;

    static Result<MessageModel> fromJson(const QJsonObject &json);
    // All seventeen keys in field order, absent values as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    // The message replied to is compared by value.
    bool operator==(const MessageModel &other) const;
};

} // namespace exam
