#pragma once

#include "core/providers/Provider.h"

#include <QString>

namespace exam {

class ImuSensorService;
class MotionSource;
class RoomVideoCompressor;

// The device's motion sensors (Qt Sensors); tests put a scripted source here.
extern const Provider<MotionSource> motionSourceProvider;
// The motion state the room scan follows, while the scanner holds it.
extern const Provider<ImuSensorService> imuSensorServiceProvider;
// Compresses the room video off the UI thread.
extern const Provider<RoomVideoCompressor> roomVideoCompressorProvider;

// The folder of the room scan's videos, under the user's documents.
QString roomVideoFolder();

} // namespace exam
