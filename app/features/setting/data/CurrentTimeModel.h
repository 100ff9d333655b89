#pragma once

#include "core/models/JsonFields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// The exam service's answer to "what time is it". Every field may be absent.
struct CurrentTimeModel
{
    std::optional<qint64> timestamp; // present marks a usable answer
    std::optional<qint64> offset;    // minutes west of UTC
    std::optional<QString> local;    // ISO-8601 date-time
    std::optional<QString> timezone;

    // Lenient: a field of another kind is left empty.
    static Result<CurrentTimeModel> fromJson(const QJsonObject &object)
    {
        JsonFields fields(object, QStringLiteral("CurrentTimeModel"), JsonFields::Mode::Lenient);
        return fields.result(
            CurrentTimeModel{fields.integer(QStringLiteral("timestamp")), fields.integer(QStringLiteral("offset")),
                             fields.text(QStringLiteral("local")), fields.text(QStringLiteral("timezone"))});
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
