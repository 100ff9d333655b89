/*
 * Holds the sign-in notifier's state as a value that is replaced rather than edited. withStatus
 * and withError return changed copies and keep the other fields. The gadget properties show absent
 * texts to QML as empty strings, and hasError tells an absent error from an empty one.
 */
#pragma once

#include "core/enums/ResponseStatus.h"
#include "core/models/JsonOut.h"

#include <QObject>
#include <QString>

#include <optional>

namespace exam {

struct AuthState
{
    Q_GADGET
    Q_PROPERTY(exam::ResponseStatus status MEMBER status CONSTANT)
    Q_PROPERTY(QString error READ errorText CONSTANT)
    Q_PROPERTY(bool hasError READ hasError CONSTANT)
    Q_PROPERTY(QString message READ messageText CONSTANT)
    Q_PROPERTY(QString phone READ phoneText CONSTANT)
public:
    std::optional<QString> error;
    ResponseStatus status = ResponseStatus::INIT;
    std::optional<QString> message;
    std::optional<QString> phone;

    QString errorText() const { return error.value_or(QString()); }
    bool hasError() const { return error.has_value(); }
    QString messageText() const { return message.value_or(QString()); }
    QString phoneText() const { return phone.value_or(QString()); }

    // Error, message and phone stay as they were, so an earlier error text is still present after
    // a switch to, say, LOADING, until something replaces it.
    AuthState withStatus(ResponseStatus next) const
    {
        AuthState copy = *this;
        copy.status = next;
        return copy;
    }
    // Sets status to ERROR as well; message and phone are kept.
    AuthState withError(const QString &text) const
    {
        AuthState copy = *this;
        copy.status = ResponseStatus::ERROR;
        copy.error = text;
        return copy;
    }
    // "AuthState(error: ..., status: ResponseStatus.ERROR, message: ..., phone: ...)".
    QString toString() const
    {
        return QStringLiteral("AuthState(error: ") + jsonout::textOrNull(error) + QStringLiteral(", status: ")
               + enumText(status) + QStringLiteral(", message: ") + jsonout::textOrNull(message)
               + QStringLiteral(", phone: ") + jsonout::textOrNull(phone) + QLatin1Char(')');
    }
    // Compares all four fields member by member.
    bool operator==(const AuthState &) const = default;
};

} // namespace exam
