#pragma once

#include <QObject>

namespace exam {

namespace PermissionStatusEnum {
Q_NAMESPACE

// The answer of the runtime-permission service for one device.
enum class PermissionStatus {
    Granted,
    Denied,
    PermanentlyDenied,
    Restricted,
};
Q_ENUM_NS(PermissionStatus)

// The devices the verification pages ask for.
enum class Device {
    Camera,
    Microphone,
};
Q_ENUM_NS(Device)

} // namespace PermissionStatusEnum

using PermissionStatus = PermissionStatusEnum::PermissionStatus;
using PermissionDevice = PermissionStatusEnum::Device;

} // namespace exam
