#pragma once

#include "core/either/Either.h"
#include "features/assistant/data/ChatEnums.h"
#include "json/OrderedJson.h"

#include <QJsonObject>

#include <optional>

namespace exam {

// The "user_status" payload.
struct UserStatusModel
{
    std::optional<qint64> userId;
    std::optional<StatusType> status;

    static Result<UserStatusModel> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const UserStatusModel &) const = default;
};

} // namespace exam
