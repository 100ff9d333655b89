/*
 * Turns a security verdict into two outside forms: a JSON object for transport and one line of
 * text for logs. Both forms list the same fields in the struct's order, and both write the check
 * time as ISO 8601 with milliseconds. Two file-local helpers give the text form its list and flag
 * spelling, so each field is one short entry in a table.
 */
#include "features/app_control/domain/SecurityStatusModel.h"

#include <QJsonArray>

namespace exam {

namespace {

// Wraps the joined names in brackets, so ["a", "b"] becomes "[a, b]" and an empty list becomes
// "[]" rather than nothing.
QString listText(const QStringList &list)
{
    return u'[' + list.join(QStringLiteral(", ")) + u']';
}

// Spells a flag as the same lower-case words JSON uses, so the two forms read alike.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Each list becomes a JSON array of strings and each flag a JSON boolean. The counts are stored as
// JSON numbers. A time that was never set gives an empty string.
QJsonObject SecurityStatusModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("isSecure"), isSecure},
        {QStringLiteral("suspiciousApps"), QJsonArray::fromStringList(suspiciousApps)},
        {QStringLiteral("blockedApps"), QJsonArray::fromStringList(blockedApps)},
        {QStringLiteral("securityWarnings"), QJsonArray::fromStringList(securityWarnings)},
        {QStringLiteral("browsers"), QJsonArray::fromStringList(browsers)},
        {QStringLiteral("recordingApps"), QJsonArray::fromStringList(recordingApps)},
        {QStringLiteral("cameraApps"), QJsonArray::fromStringList(cameraApps)},
        {QStringLiteral("messengers"), QJsonArray::fromStringList(messengers)},
        {QStringLiteral("communicationApps"), QJsonArray::fromStringList(communicationApps)},
        {QStringLiteral("fileApps"), QJsonArray::fromStringList(fileApps)},
        {QStringLiteral("isScreenRecordingDetected"), isScreenRecordingDetected},
        {QStringLiteral("isRemoteAccessDetected"), isRemoteAccessDetected},
        {QStringLiteral("isDeveloperModeEnabled"), isDeveloperModeEnabled},
        {QStringLiteral("isDebuggingEnabled"), isDebuggingEnabled},
        {QStringLiteral("isRootedOrJailbroken"), isRootedOrJailbroken},
        {QStringLiteral("isVirtualEnvironment"), isVirtualEnvironment},
        {QStringLiteral("isBrowserDetected"), isBrowserDetected},
        {QStringLiteral("isCameraAppDetected"), isCameraAppDetected},
        {QStringLiteral("isMessengerDetected"), isMessengerDetected},
        {QStringLiteral("isCommunicationAppDetected"), isCommunicationAppDetected},
        {QStringLiteral("totalRunningApps"), totalRunningApps},
        {QStringLiteral("totalRunningTasks"), totalRunningTasks},
        {QStringLiteral("lastCheckTime"), lastCheckTime.toString(Qt::ISODateWithMs)},
    };
}

// Keeps name and value pairs in a list, not a map, so the output follows this exact order and not
// a sorted key order.
QString SecurityStatusModel::toString() const
{
    const QList<std::pair<const char *, QString>> fields = {
        {"isSecure", boolText(isSecure)},
        {"suspiciousApps", listText(suspiciousApps)},
        {"blockedApps", listText(blockedApps)},
        {"securityWarnings", listText(securityWarnings)},
        {"browsers", listText(browsers)},
        {"recordingApps", listText(recordingApps)},
        {"cameraApps", listText(cameraApps)},
        {"messengers", listText(messengers)},
        {"communicationApps", listText(communicationApps)},
        {"fileApps", listText(fileApps)},
        {"isScreenRecordingDetected", boolText(isScreenRecordingDetected)},
        {"isRemoteAccessDetected", boolText(isRemoteAccessDetected)},
        {"isDeveloperModeEnabled", boolText(isDeveloperModeEnabled)},
        {"isDebuggingEnabled", boolText(isDebuggingEnabled)},
        {"isRootedOrJailbroken", boolText(isRootedOrJailbroken)},
        {"isVirtualEnvironment", boolText(isVirtualEnvironment)},
        {"isBrowserDetected", boolText(isBrowserDetected)},
        {"isCameraAppDetected", boolText(isCameraAppDetected)},
        {"isMessengerDetected", boolText(isMessengerDetected)},
        {"isCommunicationAppDetected", boolText(isCommunicationAppDetected)},
        {"totalRunningApps", QString::number(totalRunningApps)},
        {"totalRunningTasks", QString::number(totalRunningTasks)},
        {"lastCheckTime", lastCheckTime.toString(Qt::ISODateWithMs)},
    };
    QStringList parts;
    for (const auto &[name, value] : fields)
        parts.append(QLatin1String(name) + QStringLiteral(": ") + value);
    // For example: "SecurityStatusModel(isSecure: false, suspiciousApps: [], ...)", with ", "
    // between fields and a closing parenthesis.
    return QStringLiteral("SecurityStatusModel(") + parts.join(QStringLiteral(", ")) + u')';
}

} // namespace exam
