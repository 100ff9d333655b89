#pragma once

#include "features/auth/data/AccessTokens.h"

namespace exam {

struct LoginResponse
{
    std::optional<AccessTokens> accessTokens;
    std::optional<bool> newUser;

    bool hasBothTokens() const { return accessTokens && accessTokens->isComplete(); }
    static LoginResponse fromJson(const QJsonObject &object)
    {
        const QJsonValue tokens = object.value(QStringLiteral("accessTokens"));
        return {tokens.isObject() ? std::optional<AccessTokens>(AccessTokens::fromJson(tokens.toObject())) : std::nullopt,
                json::flag(object, QStringLiteral("newUser"))};
    }
    bool operator==(const LoginResponse &) const = default;
};

} // namespace exam
