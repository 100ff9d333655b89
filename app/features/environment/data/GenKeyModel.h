#pragma once

#include "core/either/Either.h"
#include "features/environment/data/GenKeyModelEnum.h"
#include "features/environment/data/GenKeyStatusEnum.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace exam {

// A verification key that the server issues after a face or room check.
// The key itself is a secret: the text form leaves it out.
struct GenKeyModel
{
    std::optional<QString> key;
    std::optional<qint64> examId;
    std::optional<QString> taskId;
    std::optional<GenKeyModelEnum> type;
    std::optional<GenKeyStatusEnum> status;
    std::optional<QString> suggestions;
    std::optional<qint64> trialCount;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> expiredAt;

    static Result<GenKeyModel> fromJson(const QJsonObject &json);
    // All nine keys, absent values as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const GenKeyModel &) const = default;
};

} // namespace exam
