#pragma once

#include "core/either/Either.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// The error body the server sends with a failed request.
struct ErrorModel
{
    std::optional<QString> message; // the server's explanation, or the client's own error text
    std::optional<QString> error;   // the server's short error name
    std::optional<qint64> statusCode;

    // Any error other than an HTTP error with a body: only the message is set.
    static ErrorModel fromMessage(const QString &text);
    // Reads the body; "statusCode" is any JSON number, fraction dropped.
    static Result<ErrorModel> fromJson(const QJsonObject &json);
    // Always writes the three keys, an empty field as null.
    QJsonObject toJson() const;
    QString toString() const;

    ErrorModel copyWith(const std::optional<QString> &message, const std::optional<QString> &error,
                        std::optional<qint64> statusCode) const;

    bool operator==(const ErrorModel &) const = default;
};

} // namespace exam
