#pragma once

#include "features/camera/domain/DevicePermissions.h"

namespace exam {

// The desktop grants a device by opening it, so a device that is plugged in
// counts as granted (a refusal shows as a camera error when it opens) and a
// device that is not there as permanently denied, which the pages show as
// "not found".
class DesktopDevicePermissions : public DevicePermissions
{
    Q_OBJECT
public:
    using DevicePermissions::DevicePermissions;

    bool isAvailable() const override { return true; }
    void status(PermissionDevice device, Answer done) override;
    void request(PermissionDevice device, Answer done) override { status(device, std::move(done)); }
    void openSettings() override;
};

} // namespace exam
