#pragma once

#include "core/either/Either.h"
#include "features/user/data/models/UserModel.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace exam {

struct MessageModel;

// A reaction to a chat message (the "reaction_added" payload).
struct ReactionModel
{
    std::optional<qint64> id;
    std::optional<QString> reaction;
    std::optional<QDateTime> createdAt;
    std::optional<UserModel> user;
    std::shared_ptr<const MessageModel> message; // shared: records are immutable

    static Result<ReactionModel> fromJson(const QJsonObject &json);
    // All five keys in field order, absent values as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    // The message is compared by value.
    bool operator==(const ReactionModel &other) const;
};

} // namespace exam
