/*
 * The body of the identifier check. A null identifier string is sent as JSON null, while an empty
 * string stays an empty text.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace exam {

struct ExistUserRequest
{
    QString identifier;

    QJsonObject toJson() const
    {
        return {{QStringLiteral("identifier"), identifier.isNull() ? QJsonValue() : QJsonValue(identifier)}};
    }
    QString toString() const { return QStringLiteral("ExistUserRequest(identifier: %1)").arg(identifier); }
    bool operator==(const ExistUserRequest &) const = default;
};

} // namespace exam
