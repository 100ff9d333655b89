#pragma once

#include <QObject>

namespace exam {

namespace StepPermissionEnum {
Q_NAMESPACE

// The runtime permissions the narrow-window permission step asks for, in
// the order it shows them.
enum class StepPermission {
    BluetoothConnect,
    Camera,
    Microphone,
    // Drawing over other applications, which screen sharing needs.
    SystemAlertWindow,
};
Q_ENUM_NS(StepPermission)

} // namespace StepPermissionEnum

using StepPermission = StepPermissionEnum::StepPermission;

} // namespace exam
