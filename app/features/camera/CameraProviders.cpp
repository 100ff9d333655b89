/*
 * Defines the providers for the camera backend, the device permissions and the microphone level,
 * each builder choosing its implementation when it runs. In builds with EXAM_DEMO_STANDINS,
 * DeviceStandIn::enabled() selects TestPatternCameraBackend, StandInDevicePermissions and
 * TestToneMicrophoneLevel; otherwise the Qt Multimedia and desktop classes are built.
 */
#include "features/camera/CameraProviders.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/camera/data/DesktopDevicePermissions.h"
#include "features/camera/data/QtCameraBackend.h"
#include "features/camera/data/QtMicrophoneLevel.h"

#ifdef EXAM_DEMO_STANDINS
#include "features/camera/demo/StandInDevicePermissions.h"
#include "features/camera/demo/TestPatternCameraBackend.h"
#include "features/camera/demo/TestToneMicrophoneLevel.h"
#include "shared/devices/demo/DeviceStandIn.h"
#endif

namespace exam {

const Provider<CameraBackend> cameraBackendProvider{
    "cameraBackendProvider", Lifetime::KeepAlive, [](ProviderRef &ref) -> CameraBackend * {
#ifdef EXAM_DEMO_STANDINS
        if (DeviceStandIn::enabled())
            return new TestPatternCameraBackend(ref.read(clockProvider));
#endif
        return new QtCameraBackend(ref.read(clockProvider));
    }};

const Provider<DevicePermissions> devicePermissionsProvider{"devicePermissionsProvider", Lifetime::KeepAlive,
                                                            [](ProviderRef &) -> DevicePermissions * {
#ifdef EXAM_DEMO_STANDINS
                                                                if (DeviceStandIn::enabled())
                                                                    return new StandInDevicePermissions;
#endif
                                                                // DesktopDevicePermissions needs no clock, so this
                                                                // builder ignores its ref.
                                                                return new DesktopDevicePermissions;
                                                            }};

const Provider<MicrophoneLevel> microphoneLevelProvider{
    "microphoneLevelProvider", Lifetime::AutoDispose, [](ProviderRef &ref) -> MicrophoneLevel * {
#ifdef EXAM_DEMO_STANDINS
        if (DeviceStandIn::enabled())
            return new TestToneMicrophoneLevel(ref.read(clockProvider));
#else
        // Without EXAM_DEMO_STANDINS nothing reads ref, so Q_UNUSED silences the warning;
        // QtMicrophoneLevel, which needs no clock, is built in either configuration whenever the
        // demo branch is not taken.
        Q_UNUSED(ref)
#endif
        return new QtMicrophoneLevel;
    }};

} // namespace exam
