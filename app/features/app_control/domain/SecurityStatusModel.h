#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace exam {

// The security verdict of the device: the processes found in each class, one
// warning per finding, one flag per class, the process count and the time of
// the check. A value; two verdicts are equal when every field is.
struct SecurityStatusModel
{
    Q_GADGET
    Q_PROPERTY(bool isSecure MEMBER isSecure CONSTANT)
    Q_PROPERTY(QStringList suspiciousApps MEMBER suspiciousApps CONSTANT)
    Q_PROPERTY(QStringList blockedApps MEMBER blockedApps CONSTANT)
    Q_PROPERTY(QStringList securityWarnings MEMBER securityWarnings CONSTANT)
    Q_PROPERTY(QStringList browsers MEMBER browsers CONSTANT)
    Q_PROPERTY(QStringList recordingApps MEMBER recordingApps CONSTANT)
    Q_PROPERTY(QStringList cameraApps MEMBER cameraApps CONSTANT)
    Q_PROPERTY(QStringList messengers MEMBER messengers CONSTANT)
    Q_PROPERTY(QStringList communicationApps MEMBER communicationApps CONSTANT)
    Q_PROPERTY(QStringList fileApps MEMBER fileApps CONSTANT)
    Q_PROPERTY(bool isScreenRecordingDetected MEMBER isScreenRecordingDetected CONSTANT)
    Q_PROPERTY(bool isRemoteAccessDetected MEMBER isRemoteAccessDetected CONSTANT)
    Q_PROPERTY(bool isDeveloperModeEnabled MEMBER isDeveloperModeEnabled CONSTANT)
    Q_PROPERTY(bool isDebuggingEnabled MEMBER isDebuggingEnabled CONSTANT)
    Q_PROPERTY(bool isRootedOrJailbroken MEMBER isRootedOrJailbroken CONSTANT)
    Q_PROPERTY(bool isVirtualEnvironment MEMBER isVirtualEnvironment CONSTANT)
    Q_PROPERTY(bool isBrowserDetected MEMBER isBrowserDetected CONSTANT)
    Q_PROPERTY(bool isCameraAppDetected MEMBER isCameraAppDetected CONSTANT)
    Q_PROPERTY(bool isMessengerDetected MEMBER isMessengerDetected CONSTANT)
    Q_PROPERTY(bool isCommunicationAppDetected MEMBER isCommunicationAppDetected CONSTANT)
    Q_PROPERTY(int totalRunningApps MEMBER totalRunningApps CONSTANT)
    Q_PROPERTY(int totalRunningTasks MEMBER totalRunningTasks CONSTANT)
    Q_PROPERTY(QDateTime lastCheckTime MEMBER lastCheckTime CONSTANT)

public:
    bool isSecure = false;
    QStringList suspiciousApps;
    QStringList blockedApps;      // suspicious processes that also hold a high-risk keyword
    QStringList securityWarnings; // one per finding, in the order found
    QStringList browsers;
    QStringList recordingApps;
    QStringList cameraApps;
    QStringList messengers;
    QStringList communicationApps;
    QStringList fileApps;
    bool isScreenRecordingDetected = false;
    bool isRemoteAccessDetected = false;
    bool isDeveloperModeEnabled = false; // a phone's setting; always false on a desktop
    bool isDebuggingEnabled = false;
    bool isRootedOrJailbroken = false; // a phone's state; always false on a desktop
    bool isVirtualEnvironment = false;
    bool isBrowserDetected = false;
    bool isCameraAppDetected = false;
    bool isMessengerDetected = false;
    bool isCommunicationAppDetected = false;
    int totalRunningApps = 0; // a phone's count; always 0 on a desktop
    int totalRunningTasks = 0;
    QDateTime lastCheckTime;

    // Keys equal the field names; the time as ISO 8601 text.
    QJsonObject toJson() const;
    // The record's name, then every field with its value, in field order.
    QString toString() const;

    bool operator==(const SecurityStatusModel &) const = default;
};

} // namespace exam

Q_DECLARE_METATYPE(exam::SecurityStatusModel)
