#pragma once

#include "ControlledCompressor.h"
#include "FakeCamera.h"
#include "ScriptedMotionSource.h"

#include "core/providers/ProviderContainer.h"
#include "features/camera/CameraProviders.h"
#include "features/camera/domain/CameraService.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/roomscan/RoomscanProviders.h"
#include "features/roomscan/domain/ImuSensorService.h"
#include "features/roomscan/domain/RoomScannerService.h"

#include <QTemporaryDir>
#include <QTemporaryFile>

namespace exam::testing {

// The room scan on a desktop, for screen tests: a fake camera with a front
// and a back lens whose recording is a small file, no motion sensor at all,
// a compressor that ends when the test says (or another, the real one), and
// the scanner wired to them, to the test's clock and to a folder of its own.
struct DesktopRoomScanRig
{
    void install(ProviderContainer &container, Clock *clock)
    {
        clip.open();
        clip.write("recording with the room's sound");
        clip.flush();
        compressor = new ControlledCompressor;
        install(container, clock, clip.fileName(), compressor);
    }

    // The same with a real recording (a copy of `recording` each time) and
    // another compressor, which the container then owns: the real one, for
    // tests of what the upload carries.
    void install(ProviderContainer &container, Clock *clock, const QString &recording,
                 RoomVideoCompressor *roomCompressor)
    {
        backend = new FakeCameraBackend;
        backend->cameras = {FakeCameraBackend::camera(QStringLiteral("front"), LensDirection::Front),
                            FakeCameraBackend::camera(QStringLiteral("back"), LensDirection::Back)};
        backend->clipPath = recording;
        container.overrideWith(cameraBackendProvider, backend);
        source = new ScriptedMotionSource;
        source->missing = {MotionSource::Sensor::Accelerometer, MotionSource::Sensor::Gyroscope,
                           MotionSource::Sensor::Magnetometer};
        container.overrideWith(motionSourceProvider, source);
        container.overrideWith(roomVideoCompressorProvider, roomCompressor);
        motionHold = container.watch(imuSensorServiceProvider);
        RoomScannerService::Wiring wiring;
        wiring.camera = qobject_cast<CameraService *>(container.read(cameraServiceProvider));
        wiring.motion = container.read(imuSensorServiceProvider);
        wiring.compressor = roomCompressor;
        wiring.clock = clock;
        wiring.videoFolder = videos.path();
        container.overrideWith(roomScannerServiceProvider, new RoomScannerService(wiring));
    }

    QTemporaryDir videos;
    QTemporaryFile clip;
    FakeCameraBackend *backend = nullptr;
    ScriptedMotionSource *source = nullptr;
    ControlledCompressor *compressor = nullptr;
    ProviderSubscription motionHold;
};

} // namespace exam::testing
