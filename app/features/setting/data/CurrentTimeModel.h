#pragma once

#include "features/auth/data/AuthModels.h"

#include <QJsonObject>

namespace exam {

// The exam service's answer to "what time is it". Every field may be absent.
struct CurrentTimeModel
{
    std::optional<qint64> timestamp; // present marks a usable answer
    std::optional<qint64> offset;    // minutes west of UTC
    std::optional<QString> local;    // ISO-8601 date-time
    std::optional<QString> timezone;

    static CurrentTimeModel fromJson(const QJsonObject &object)
    {
        return {json::integer(object, QStringLiteral("timestamp")), json::integer(object, QStringLiteral("offset")),
                json::text(object, QStringLiteral("local")), json::text(object, QStringLiteral("timezone"))};
    }
    QJsonObject toJson() const
    {
        QJsonObject object;
        if (timestamp)
            object.insert(QStringLiteral("timestamp"), *timestamp);
        if (offset)
            object.insert(QStringLiteral("offset"), *offset);
        if (local)
            object.insert(QStringLiteral("local"), *local);
        if (timezone)
            object.insert(QStringLiteral("timezone"), *timezone);
        return object;
    }
    bool operator==(const CurrentTimeModel &) const = default;
};

} // namespace exam
