/*
 * Registers the room scan step: it ties the route to the RoomScanner screen and binds the scanner
 * provider to a factory that gathers the camera, motion service, compressor, clock and video
 * folder into one wiring and builds the scanner from it.
 */
#include "features/roomscan/RoomscanFeature.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/ScreenRegistry.h"
#include "core/time/ClockProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/roomscan/RoomscanProviders.h"
#include "features/roomscan/domain/ImuSensorService.h"
#include "features/roomscan/domain/RoomScannerService.h"
#include "features/roomscan/domain/RoomVideoCompressor.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerRoomscanFeature()
{
    ScreenRegistry::instance().setRouteScreen(u"/home/roomScannerRoute"_s, u"RoomScanner"_s);
    roomScannerServiceProvider.bind([](ProviderRef &ref) {
        RoomScannerService::Wiring wiring;
        // qobject_cast yields null when the camera provider's object is not a CameraService, so
        // the wiring can hold no camera.
        wiring.camera = qobject_cast<CameraService *>(ref.read(cameraServiceProvider));
        wiring.motion = ref.watch(imuSensorServiceProvider);
        wiring.compressor = ref.watch(roomVideoCompressorProvider);
        wiring.clock = ref.read(clockProvider);
        wiring.videoFolder = roomVideoFolder();
        return new RoomScannerService(std::move(wiring));
    });
}

} // namespace exam
