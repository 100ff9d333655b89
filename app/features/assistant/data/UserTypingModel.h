#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QJsonObject>

#include <optional>

namespace exam {

// The "user_typing" payload.
struct UserTypingModel
{
    std::optional<qint64> userId;
    std::optional<qint64> groupId;
    std::optional<bool> isTyping;

    static Result<UserTypingModel> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const UserTypingModel &) const = default;
};

} // namespace exam
