#pragma once

#include "core/providers/Provider.h"

namespace exam {

class CameraBackend;
class DevicePermissions;
class MicrophoneLevel;

// The machine's cameras (Qt Multimedia); tests put a scripted camera here.
extern const Provider<CameraBackend> cameraBackendProvider;
// The camera and microphone permissions.
extern const Provider<DevicePermissions> devicePermissionsProvider;
// The default microphone's live level, read while something watches it.
extern const Provider<MicrophoneLevel> microphoneLevelProvider;

} // namespace exam
