/*
 * Binds the camera service and face scanner providers to their concrete builders. The face scanner
 * gets the bound camera service, the clock and a factory that makes UnavailableFaceDetector
 * objects under a given parent.
 */
#include "features/camera/CameraFeature.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/camera/CameraProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/camera/domain/FaceScannerService.h"
#include "features/camera/domain/UnavailableFaceDetector.h"
#include "features/environment/EnvironmentProviders.h"

namespace exam {

void registerCameraFeature()
{
    cameraServiceProvider.bind([](ProviderRef &ref) { return new CameraService(ref.read(cameraBackendProvider)); });
    faceScannerServiceProvider.bind([](ProviderRef &ref) {
        // qobject_cast gives null when the bound service is not a CameraService.
        return new FaceScannerService(qobject_cast<CameraService *>(ref.read(cameraServiceProvider)),
                                      ref.read(clockProvider),
                                      [](QObject *parent) { return new UnavailableFaceDetector(parent); });
    });
}

} // namespace exam
