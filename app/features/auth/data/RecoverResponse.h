#pragma once

#include "core/models/JsonFields.h"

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
    bool operator==(const RecoverResponse &) const = default;
};

} // namespace exam
