#pragma once

#include "features/auth/data/AuthModels.h"

namespace exam {

struct AuthExistsModel
{
    std::optional<QString> message;
    std::optional<QString> phone;
    bool havePassword = false;
    bool exists = false;

    static AuthExistsModel fromJson(const QJsonObject &object)
    {
        return {json::text(object, QStringLiteral("message")), json::text(object, QStringLiteral("phone")),
                json::flag(object, QStringLiteral("havePassword")).value_or(false),
                json::flag(object, QStringLiteral("exists")).value_or(false)};
    }
    bool operator==(const AuthExistsModel &) const = default;
};

} // namespace exam
