#pragma once

#include "features/app_control/domain/PermissionPlatform.h"

#include <QPointer>

namespace exam {

class DevicePermissions;

// What a desktop grants. The camera and the microphone count as granted
// while one is plugged in (the camera feature's device check); Bluetooth and
// drawing over other windows need no grant on a desktop. The usage
// statistics answer with nothing used. There is no do-not-disturb control:
// those calls fail.
class DesktopPermissionPlatform : public PermissionPlatform
{
    Q_OBJECT
public:
    explicit DesktopPermissionPlatform(DevicePermissions *devices, QObject *parent = nullptr);

    void status(StepPermission permission, StatusAnswer done) override;
    void request(StepPermission permission, StatusAnswer done) override;
    void openAppSettings() override;
    void queryUsage(const QDateTime &from, const QDateTime &to, Answer<int> done) override;
    void dndAccess(Answer<bool> done) override;
    void dndEnabled(Answer<bool> done) override;
    void setDndTotalSilence(Answer<Unit> done) override;
    void openDndSettings(Answer<Unit> done) override;

private:
    QPointer<DevicePermissions> _devices;
};

} // namespace exam
