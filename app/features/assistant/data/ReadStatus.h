/*
 * Holds one read receipt of a chat message. Every field may be absent, and fromJson yields either
 * a failure text or the record.
 */
#pragma once

#include "core/either/Either.h"
#include "features/user/data/models/UserModel.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace exam {

// A read receipt inside a chat message.
struct ReadStatus
{
    std::optional<qint64> id;
    std::optional<bool> isRead;
    std::optional<QDateTime> readAt;
    std::optional<UserModel> user;

    static Result<ReadStatus> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const;
    QString toString() const;
    // Compares all four fields memberwise, the user included.
    bool operator==(const ReadStatus &) const = default;
};

} // namespace exam
