#pragma once

#include "core/either/Either.h"
#include "core/enums/GroupLevelEnum.h"
#include "json/OrderedJson.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// A group of users that sits an exam.
struct GroupModel
{
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<qint64> level;
    std::optional<qint64> capacity;
    std::optional<GroupLevelEnum> groupLevel;

    static Result<GroupModel> fromJson(const QJsonObject &json);
    // Only the present fields, in field order; the id is never written.
    json::OrderedJson toJson() const;
    QString toString() const;

    bool operator==(const GroupModel &) const = default;
};

size_t qHash(const GroupModel &group, size_t seed = 0);

} // namespace exam
