#include "features/camera/CameraProviders.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/camera/data/DesktopDevicePermissions.h"
#include "features/camera/data/QtCameraBackend.h"
#include "features/camera/data/QtMicrophoneLevel.h"

namespace exam {

const Provider<CameraBackend> cameraBackendProvider{"cameraBackendProvider", Lifetime::KeepAlive, [](ProviderRef &ref) {
                                                        return new QtCameraBackend(ref.read(clockProvider));
                                                    }};

const Provider<DevicePermissions> devicePermissionsProvider{"devicePermissionsProvider", Lifetime::KeepAlive,
                                                            [](ProviderRef &) { return new DesktopDevicePermissions; }};

const Provider<MicrophoneLevel> microphoneLevelProvider{"microphoneLevelProvider", Lifetime::AutoDispose,
                                                        [](ProviderRef &) { return new QtMicrophoneLevel; }};

} // namespace exam
