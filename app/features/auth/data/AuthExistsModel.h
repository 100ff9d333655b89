#pragma once

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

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

    // The texts read leniently, like every sign-in answer. The two flags
    // decide whether a code is sent at all: a flag of another kind (a text
    // "true") left empty would read as "no such user" and the form would do
    // nothing, so such a flag fails the answer instead.
    static Result<AuthExistsModel> fromJson(const QJsonObject &object)
    {
        const QString name = QStringLiteral("AuthExistsModel");
        JsonFields texts(object, name, JsonFields::Mode::Lenient);
        JsonFields flags(object, name, JsonFields::Mode::Strict);
        AuthExistsModel model{texts.text(QStringLiteral("message")), texts.text(QStringLiteral("phone")),
                              flags.boolean(QStringLiteral("havePassword")).value_or(false),
                              flags.boolean(QStringLiteral("exists")).value_or(false)};
        return flags.result(std::move(model));
    }
    // Every key, an empty text as null.
    json::OrderedJson toJson() const
    {
        using namespace Qt::StringLiterals;
        return json::OrderedJson::object({
            {u"message"_s, jsonout::value(message)},
            {u"phone"_s, jsonout::value(phone)},
            {u"havePassword"_s, havePassword},
            {u"exists"_s, exists},
        });
    }
    bool operator==(const AuthExistsModel &) const = default;
};

} // namespace exam
