#pragma once

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// A token pair. Never logged: it has no text form on purpose (its JSON form
// carries the tokens).
struct AccessTokens
{
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<qint64> expireAt;

    bool isComplete() const
    {
        return accessToken && !accessToken->isEmpty() && refreshToken && !refreshToken->isEmpty();
    }
    // Lenient, like every sign-in answer: a field of another kind is left empty.
    static Result<AccessTokens> fromJson(const QJsonObject &object)
    {
        JsonFields fields(object, QStringLiteral("AccessTokens"), JsonFields::Mode::Lenient);
        return fields.result(AccessTokens{fields.text(QStringLiteral("accessToken")),
                                          fields.text(QStringLiteral("refreshToken")),
                                          fields.integer(QStringLiteral("expireAt"))});
    }
    // Every key, an empty field as null.
    json::OrderedJson toJson() const
    {
        using namespace Qt::StringLiterals;
        return json::OrderedJson::object({
            {u"accessToken"_s, jsonout::value(accessToken)},
            {u"refreshToken"_s, jsonout::value(refreshToken)},
            {u"expireAt"_s, jsonout::value(expireAt)},
        });
    }
    bool operator==(const AccessTokens &) const = default;
};

} // namespace exam
