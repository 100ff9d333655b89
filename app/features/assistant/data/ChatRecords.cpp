/*
 * Reads and writes the chat payloads' JSON records, and prints each one as labelled text through
 * recordText. Most fromJson functions fill optional fields through a JsonFields reader and return
 * its result. MarkReadModel checks its required keys and its list of numbers by hand, and
 * StreamMessageModel tolerates an unknown type. Unlike the bot records, toJson here does not go
 * through presentOnly. A message can hold the message it replies to, and a reaction holds its
 * message; these sit behind shared pointers to const, since a type cannot contain itself by value,
 * and sameMessage compares them by content.
 */
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"
#include "features/assistant/data/CreateMessageDto.h"
#include "features/assistant/data/MarkReadModel.h"
#include "features/assistant/data/MessageModel.h"
#include "features/assistant/data/ReactionModel.h"
#include "features/assistant/data/ReadStatus.h"
#include "features/assistant/data/StreamMessageModel.h"
#include "features/assistant/data/UserStatusModel.h"
#include "features/assistant/data/UserTypingModel.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using exam::json::OrderedJson;

namespace exam {

using jsonout::value;

namespace {

// Two nulls are equal, and a null never equals a set pointer. The same pointer is equal without a
// deep look; otherwise the pointed-to messages are compared field by field.
bool sameMessage(const std::shared_ptr<const MessageModel> &a, const std::shared_ptr<const MessageModel> &b)
{
    if (!a || !b)
        return !a && !b;
    return a == b || *a == *b;
}

// Lets nested messages be read through the same record callback as other nested records, recursing
// into MessageModel::fromJson.
Result<MessageModel> readMessage(const QJsonObject &json)
{
    return MessageModel::fromJson(json);
}

} // namespace

// --- ReadStatus ----------------------------------------------------------------

Result<ReadStatus> ReadStatus::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"ReadStatus"_s);
    ReadStatus status;
    status.id = read.integer(u"id"_s);
    status.isRead = read.boolean(u"isRead"_s);
    status.readAt = read.date(u"readAt"_s);
    // The user object is decoded by UserModel::fromJson.
    status.user = read.record<UserModel>(u"user"_s, &UserModel::fromJson);
    return read.result(std::move(status));
}

OrderedJson ReadStatus::toJson() const
{
    return OrderedJson::object(
        {{u"id"_s, value(id)}, {u"isRead"_s, value(isRead)}, {u"readAt"_s, value(readAt)}, {u"user"_s, value(user)}});
}

QString ReadStatus::toString() const
{
    // recordText labels the JSON with the record's name; each toString below works the same way.
    return jsonout::recordText(u"ReadStatus"_s, toJson());
}

// --- ReactionModel ---------------------------------------------------------------

Result<ReactionModel> ReactionModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"ReactionModel"_s);
    ReactionModel reaction;
    reaction.id = read.integer(u"id"_s);
    reaction.reaction = read.text(u"reaction"_s);
    reaction.createdAt = read.date(u"createdAt"_s);
    reaction.user = read.record<UserModel>(u"user"_s, &UserModel::fromJson);
    // Only a decoded message is stored; without one the pointer stays null.
    if (auto message = read.record<MessageModel>(u"message"_s, &readMessage))
        reaction.message = std::make_shared<const MessageModel>(std::move(*message));
    return read.result(std::move(reaction));
}

OrderedJson ReactionModel::toJson() const
{
    return OrderedJson::object({{u"id"_s, value(id)},
                                {u"reaction"_s, value(reaction)},
                                {u"createdAt"_s, value(createdAt)},
                                {u"user"_s, value(user)},
                                {u"message"_s, value(message)}});
}

QString ReactionModel::toString() const
{
    return jsonout::recordText(u"ReactionModel"_s, toJson());
}

bool ReactionModel::operator==(const ReactionModel &other) const
{
    // Written by hand because message is a pointer: two reactions with separately decoded but
    // equal messages still compare equal.
    return id == other.id && reaction == other.reaction && createdAt == other.createdAt && user == other.user
           && sameMessage(message, other.message);
}

// --- MessageModel ----------------------------------------------------------------

Result<MessageModel> MessageModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"MessageModel"_s);
    MessageModel message;
    message.id = read.integer(u"id"_s);
    message.pId = read.text(u"pId"_s);
    message.content = read.text(u"content"_s);
    message.type = read.enumeration<MessageTypes>(u"type"_s);
    message.chatType = read.enumeration<ChatType>(u"chatType"_s);
    message.status = read.enumeration<MessageStatus>(u"status"_s);
    message.replyToId = read.integer(u"replyToId"_s);
    // Replies nest to any depth, each level decoded by the same function; an absent reply leaves
    // the pointer null.
    if (auto replied = read.record<MessageModel>(u"replyToMessage"_s, &readMessage))
        message.replyToMessage = std::make_shared<const MessageModel>(std::move(*replied));
    message.isEdited = read.boolean(u"isEdited"_s);
    message.createdAt = read.date(u"createdAt"_s);
    message.sender = read.record<UserModel>(u"sender"_s, &UserModel::fromJson);
    message.recipient = read.record<UserModel>(u"recipient"_s, &UserModel::fromJson);
    message.group = read.record<GroupModel>(u"group"_s, &GroupModel::fromJson);
    // The lists are decoded item by item by each item type's fromJson.
    message.attachments = read.records<AttachmentModel>(u"attachments"_s, &AttachmentModel::fromJson);
    message.readStatuses = read.records<ReadStatus>(u"readStatuses"_s, &ReadStatus::fromJson);
    message.replyTo = read.record<UserModel>(u"replyTo"_s, &UserModel::fromJson);
    message.reactions = read.records<ReactionModel>(u"reactions"_s, &ReactionModel::fromJson);
    return read.result(std::move(message));
}

OrderedJson MessageModel::toJson() const
{
    return OrderedJson::object({{u"id"_s, value(id)},
                                {u"pId"_s, value(pId)},
                                {u"content"_s, value(content)},
                                {u"type"_s, value(type)},
                                {u"chatType"_s, value(chatType)},
                                {u"status"_s, value(status)},
                                {u"replyToId"_s, value(replyToId)},
                                {u"replyToMessage"_s, value(replyToMessage)},
                                {u"isEdited"_s, value(isEdited)},
                                {u"createdAt"_s, value(createdAt)},
                                {u"sender"_s, value(sender)},
                                {u"recipient"_s, value(recipient)},
                                {u"group"_s, value(group)},
                                {u"attachments"_s, value(attachments)},
                                {u"readStatuses"_s, value(readStatuses)},
                                {u"replyTo"_s, value(replyTo)},
                                {u"reactions"_s, value(reactions)}});
}

QString MessageModel::toString() const
{
    return jsonout::recordText(u"MessageModel"_s, toJson());
}

bool MessageModel::operator==(const MessageModel &other) const
{
    // The replied-to message is compared by content through sameMessage; every other field uses
    // its own equality.
    return id == other.id && pId == other.pId && content == other.content && type == other.type
           && chatType == other.chatType && status == other.status && replyToId == other.replyToId
           && sameMessage(replyToMessage, other.replyToMessage) && isEdited == other.isEdited
           && createdAt == other.createdAt && sender == other.sender && recipient == other.recipient
           && group == other.group && attachments == other.attachments && readStatuses == other.readStatuses
           && replyTo == other.replyTo && reactions == other.reactions;
}

// --- MarkReadModel ---------------------------------------------------------------

Result<MarkReadModel> MarkReadModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"MarkReadModel"_s);
    MarkReadModel model;
    // require reports whether each required key is present; readBy falls back to 0 when no integer
    // is read.
    const bool hasIds = read.require(u"messageIds"_s);
    const std::optional<QJsonValue> ids = read.any(u"messageIds"_s);
    const bool hasReader = read.require(u"readBy"_s);
    model.readBy = read.integer(u"readBy"_s).value_or(0);
    // Once the reader reports a problem, its result is returned before the checks below.
    if (!read.ok())
        return read.result(std::move(model));
    // A missing key, or no value for messageIds, gives this record's own failure.
    if (!hasIds || !hasReader || !ids)
        return failure<MarkReadModel>(u"MarkReadModel: a required key is missing"_s);
    // A present value that is not a JSON array fails here.
    if (!ids->isArray())
        return failure<MarkReadModel>(u"MarkReadModel: \"messageIds\" is not a list"_s);
    const QJsonArray array = ids->toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue item = array.at(i);
        const double number = item.toDouble();
        // Each item must be a finite JSON number whose magnitude is within qint64's largest value.
        // Otherwise the record fails, naming the index: a string in the second place gives
        // "messageIds"[1].
        if (!item.isDouble() || !std::isfinite(number) || std::abs(number) > double(std::numeric_limits<qint64>::max()))
            return failure<MarkReadModel>(u"MarkReadModel: \"messageIds\"[%1] is not a number"_s.arg(i));
        // Fractions are cut toward zero: 12.9 gives 12 and -3.7 gives -3.
        model.messageIds.append(qint64(std::trunc(number)));
    }
    return success(std::move(model));
}

OrderedJson MarkReadModel::toJson() const
{
    // readBy is a plain integer and is written directly.
    return OrderedJson::object({{u"messageIds"_s, value(messageIds)}, {u"readBy"_s, readBy}});
}

QString MarkReadModel::toString() const
{
    return jsonout::recordText(u"MarkReadModel"_s, toJson());
}

// --- UserStatusModel -------------------------------------------------------------

Result<UserStatusModel> UserStatusModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"UserStatusModel"_s);
    UserStatusModel model;
    model.userId = read.integer(u"userId"_s);
    // The status is read by wire text, so "isTyping" gives StatusType::isTyping.
    model.status = read.enumeration<StatusType>(u"status"_s);
    return read.result(model);
}

OrderedJson UserStatusModel::toJson() const
{
    return OrderedJson::object({{u"userId"_s, value(userId)}, {u"status"_s, value(status)}});
}

QString UserStatusModel::toString() const
{
    return jsonout::recordText(u"UserStatusModel"_s, toJson());
}

// --- UserTypingModel -------------------------------------------------------------

Result<UserTypingModel> UserTypingModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"UserTypingModel"_s);
    UserTypingModel model;
    model.userId = read.integer(u"userId"_s);
    model.groupId = read.integer(u"groupId"_s);
    model.isTyping = read.boolean(u"isTyping"_s);
    return read.result(model);
}

OrderedJson UserTypingModel::toJson() const
{
    return OrderedJson::object(
        {{u"userId"_s, value(userId)}, {u"groupId"_s, value(groupId)}, {u"isTyping"_s, value(isTyping)}});
}

QString UserTypingModel::toString() const
{
    return jsonout::recordText(u"UserTypingModel"_s, toJson());
}

// --- StreamMessageModel ----------------------------------------------------------

Result<StreamMessageModel> StreamMessageModel::fromJson(const QJsonObject &json)
{
    JsonFields read(json, u"StreamMessageModel"_s);
    StreamMessageModel model;
    // For instance "completed" gives StreamMessageType::completed, while "done" leaves type unset;
    // the remaining fields are still read.
    if (const std::optional<QString> type = read.text(u"type"_s)) {
        const Result<StreamMessageType> known = enumFromWire<StreamMessageType>(*type);
        if (known.isRight())
            model.type = known.right();
    }
    model.pId = read.text(u"pId"_s);
    model.content = read.text(u"content"_s);
    model.runId = read.text(u"runId"_s);
    model.messageId = read.text(u"messageId"_s);
    model.timestamp = read.date(u"timestamp"_s);
    return read.result(std::move(model));
}

OrderedJson StreamMessageModel::toJson() const
{
    return OrderedJson::object({{u"type"_s, value(type)},
                                {u"pId"_s, value(pId)},
                                {u"content"_s, value(content)},
                                {u"runId"_s, value(runId)},
                                {u"messageId"_s, value(messageId)},
                                {u"timestamp"_s, value(timestamp)}});
}

QString StreamMessageModel::toString() const
{
    return jsonout::recordText(u"StreamMessageModel"_s, toJson());
}

// --- CreateMessageDto ------------------------------------------------------------

OrderedJson CreateMessageDto::toJson() const
{
    // The record is only written in this file, never read; its keys go out in this fixed order.
    return OrderedJson::object({{u"content"_s, value(content)},
                                {u"pId"_s, value(pId)},
                                {u"chatType"_s, value(chatType)},
                                {u"assistantType"_s, value(assistantType)},
                                {u"type"_s, value(type)},
                                {u"recipientId"_s, value(recipientId)},
                                {u"groupId"_s, value(groupId)},
                                {u"attachmentIds"_s, value(attachmentIds)},
                                {u"repliedMessage"_s, value(repliedMessage)},
                                {u"assistantBotId"_s, value(assistantBotId)},
                                {u"replyToId"_s, value(replyToId)}});
}

QString CreateMessageDto::toString() const
{
    return jsonout::recordText(u"CreateMessageDto"_s, toJson());
}

} // namespace exam
