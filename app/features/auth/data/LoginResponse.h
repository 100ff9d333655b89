#pragma once

#include "features/auth/data/AccessTokens.h"

namespace exam {

struct LoginResponse
{
    std::optional<AccessTokens> accessTokens;
    std::optional<bool> newUser;

    bool hasBothTokens() const { return accessTokens && accessTokens->isComplete(); }
    // Lenient: "accessTokens" that is not an object leaves the pair empty.
    static Result<LoginResponse> fromJson(const QJsonObject &object)
    {
        JsonFields fields(object, QStringLiteral("LoginResponse"), JsonFields::Mode::Lenient);
        return fields.result(
            LoginResponse{fields.record<AccessTokens>(QStringLiteral("accessTokens"), &AccessTokens::fromJson),
                          fields.boolean(QStringLiteral("newUser"))});
    }
    // Every key, an empty field as null.
    json::OrderedJson toJson() const
    {
        using namespace Qt::StringLiterals;
        return json::OrderedJson::object({
            {u"accessTokens"_s, jsonout::value(accessTokens)},
            {u"newUser"_s, jsonout::value(newUser)},
        });
    }
    bool operator==(const LoginResponse &) const = default;
};

} // namespace exam
