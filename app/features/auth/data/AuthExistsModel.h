#pragma once

#include "core/models/JsonFields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

struct AuthExistsModel
{
    std::optional<QString> message;
    std::optional<QString> phone;
    bool havePassword = false;
    bool exists = false;

    // Lenient: a field of another kind is left empty; an empty flag is false.
    static Result<AuthExistsModel> fromJson(const QJsonObject &object)
    {
        JsonFields fields(object, QStringLiteral("AuthExistsModel"), JsonFields::Mode::Lenient);
        return fields.result(AuthExistsModel{fields.text(QStringLiteral("message")),
                                             fields.text(QStringLiteral("phone")),
                                             fields.boolean(QStringLiteral("havePassword")).value_or(false),
                                             fields.boolean(QStringLiteral("exists")).value_or(false)});
    }
    bool operator==(const AuthExistsModel &) const = default;
};

} // namespace exam
