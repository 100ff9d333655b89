/*
 * Builds the login body and its log text. A null field is sent as JSON null rather than empty
 * text. The text form shows the code as <hidden>, and leaves that slot blank when the code is
 * empty.
 */
#include "features/auth/data/LoginRequest.h"

namespace exam {

namespace {
QJsonValue orNull(const QString &text)
{
    return text.isNull() ? QJsonValue() : QJsonValue(text);
}
} // namespace

QJsonObject LoginRequest::toJson() const
{
    return {
        {QStringLiteral("identifier"), orNull(identifier)}, {QStringLiteral("password"), orNull(password)},
        {QStringLiteral("deviceID"), orNull(deviceID)},     {QStringLiteral("platform"), orNull(platform)},
        {QStringLiteral("deviceName"), orNull(deviceName)},
    };
}

QString LoginRequest::toString() const
{
    return QStringLiteral("LoginRequest(identifier: %1, password: %2, deviceID: %3, platform: %4, deviceName: %5)")
        .arg(identifier, password.isEmpty() ? QString() : QStringLiteral("<hidden>"), deviceID, platform, deviceName);
}

} // namespace exam
