/*
 * The body that asks for a one-time code: only the identifier, with a null string sent as JSON
 * null.
 */
#pragma once

#include <QJsonObject>
#include <QString>

namespace exam {

struct RecoverRequest
{
    QString identifier;

    QJsonObject toJson() const
    {
        return {{QStringLiteral("identifier"), identifier.isNull() ? QJsonValue() : QJsonValue(identifier)}};
    }
    QString toString() const { return QStringLiteral("RecoverRequest(identifier: %1)").arg(identifier); }
    bool operator==(const RecoverRequest &) const = default;
};

} // namespace exam
