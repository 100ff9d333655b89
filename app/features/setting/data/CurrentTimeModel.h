#pragma once

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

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

    // A field of another kind fails the answer, and the clock keeps its base.
    static Result<CurrentTimeModel> fromJson(const QJsonObject &object)
    {
        JsonFields fields(object, QStringLiteral("CurrentTimeModel"));
        return fields.result(
            CurrentTimeModel{fields.integer(QStringLiteral("timestamp")), fields.integer(QStringLiteral("offset")),
                             fields.text(QStringLiteral("local")), fields.text(QStringLiteral("timezone"))});
    }
    // Only the present fields, in field order.
    json::OrderedJson toJson() const
    {
        using namespace Qt::StringLiterals;
        return jsonout::presentOnly(json::OrderedJson::object({
            {u"timestamp"_s, jsonout::value(timestamp)},
            {u"offset"_s, jsonout::value(offset)},
            {u"local"_s, jsonout::value(local)},
            {u"timezone"_s, jsonout::value(timezone)},
        }));
    }
    bool operator==(const CurrentTimeModel &) const = default;
};

} // namespace exam
