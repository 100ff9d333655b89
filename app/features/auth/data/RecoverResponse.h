#pragma once

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

struct RecoverResponse
{
    std::optional<QString> message;
    std::optional<QString> phone; // empty: no code was sent

    // Lenient: a field of another kind is left empty.
    static Result<RecoverResponse> fromJson(const QJsonObject &object)
    {
        JsonFields fields(object, QStringLiteral("RecoverResponse"), JsonFields::Mode::Lenient);
        return fields.result(
            RecoverResponse{fields.text(QStringLiteral("message")), fields.text(QStringLiteral("phone"))});
    }
    // Every key, an empty field as null.
    json::OrderedJson toJson() const
    {
        using namespace Qt::StringLiterals;
        return json::OrderedJson::object({
            {u"message"_s, jsonout::value(message)},
            {u"phone"_s, jsonout::value(phone)},
        });
    }
    bool operator==(const RecoverResponse &) const = default;
};

} // namespace exam
