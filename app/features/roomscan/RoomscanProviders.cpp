/*
 * Defines the factories for the room scan's motion source, IMU service and video compressor, and
 * the folder its videos go to. Which motion source gets built is settled at compile time by
 * EXAM_MOTION_SENSORS.
 */
#include "features/roomscan/RoomscanProviders.h"

#include "core/providers/ProviderContainer.h"
#include "core/time/ClockProviders.h"
#include "features/roomscan/data/LibavRoomVideoCompressor.h"
#include "features/roomscan/data/QtMotionSource.h"
#include "features/roomscan/data/UnavailableMotionSource.h"
#include "features/roomscan/domain/ImuSensorService.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace exam {

// Without EXAM_MOTION_SENSORS no Qt Sensors code is built, and UnavailableMotionSource reports
// every sensor missing.
const Provider<MotionSource> motionSourceProvider{"motionSourceProvider", Lifetime::AutoDispose,
                                                  [](ProviderRef &) -> MotionSource * {
#ifdef EXAM_MOTION_SENSORS
                                                      return new QtMotionSource;
#else
                                                      return new UnavailableMotionSource;
#endif
                                                  }};

const Provider<ImuSensorService> imuSensorServiceProvider{
    "imuSensorServiceProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new ImuSensorService(ref.watch(motionSourceProvider), ref.read(clockProvider)); }};

const Provider<RoomVideoCompressor> roomVideoCompressorProvider{
    "roomVideoCompressorProvider", Lifetime::AutoDispose, [](ProviderRef &) { return new LibavRoomVideoCompressor; }};

QString roomVideoFolder()
{
    // The suffix brings its own leading slash, so a documents folder /home/u/Documents gives
    // /home/u/Documents/room_scan/videos.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/room_scan/videos"_s;
}

} // namespace exam
