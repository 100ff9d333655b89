#pragma once

#include "features/camera/domain/DevicePermissions.h"

namespace exam {

// The permissions of the test-pattern camera and microphone: both there and
// granted. Only a build with the demo stand-ins has it (see DeviceStandIn).
class StandInDevicePermissions : public DevicePermissions
{
    Q_OBJECT
public:
    using DevicePermissions::DevicePermissions;

    bool isAvailable() const override { return true; }
    void status(PermissionDevice, Answer done) override { done(PermissionStatus::Granted); }
    void request(PermissionDevice, Answer done) override { done(PermissionStatus::Granted); }
    void openSettings() override {}
};

} // namespace exam
