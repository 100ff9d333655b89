/*
 * Answers the permission step on a desktop: camera and microphone by asking DevicePermissions,
 * Bluetooth and overlay windows as granted, usage as zero, and every do-not-disturb call with the
 * same failure text.
 */
#include "features/app_control/data/DesktopPermissionPlatform.h"

#include "features/camera/domain/DevicePermissions.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// One message shared by all four do-not-disturb calls.
const QString noDnd = u"This desktop has no do-not-disturb control."_s;

} // namespace

DesktopPermissionPlatform::DesktopPermissionPlatform(DevicePermissions *devices, QObject *parent)
    : PermissionPlatform(parent)
    , _devices(devices)
{
}

void DesktopPermissionPlatform::status(StepPermission permission, StatusAnswer done)
{
    switch (permission) {
    case StepPermission::Camera:
    case StepPermission::Microphone:
        // With no device checker, or once it is destroyed and the QPointer reads null, camera and
        // microphone are permanently denied.
        if (!_devices) {
            done(PermissionStatus::PermanentlyDenied);
            return;
        }
        // The answer callback is handed on, so the device check calls it, possibly later.
        _devices->status(permission == StepPermission::Camera ? PermissionDevice::Camera : PermissionDevice::Microphone,
                         std::move(done));
        return;
    case StepPermission::BluetoothConnect:
    case StepPermission::SystemAlertWindow:
        done(PermissionStatus::Granted);
        return;
    }
    // Reached only for a value outside the listed cases, which is denied.
    done(PermissionStatus::Denied);
}

void DesktopPermissionPlatform::request(StepPermission permission, StatusAnswer done)
{
    // A desktop asks nobody: the answer is the status.
    status(permission, std::move(done));
}

void DesktopPermissionPlatform::openAppSettings()
{
    // Opening settings does nothing without a device checker.
    if (_devices)
        _devices->openSettings();
}

void DesktopPermissionPlatform::queryUsage(const QDateTime &, const QDateTime &, Answer<int> done)
{
    // The time range is ignored; zero used time is reported for any range.
    done(success(0));
}

void DesktopPermissionPlatform::dndAccess(Answer<bool> done)
{
    done(failure<bool>(noDnd));
}

void DesktopPermissionPlatform::dndEnabled(Answer<bool> done)
{
    done(failure<bool>(noDnd));
}

void DesktopPermissionPlatform::setDndTotalSilence(Answer<Unit> done)
{
    done(failure<Unit>(noDnd));
}

void DesktopPermissionPlatform::openDndSettings(Answer<Unit> done)
{
    done(failure<Unit>(noDnd));
}

} // namespace exam
