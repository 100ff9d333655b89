/*
 * Maps each sensor to a fixed English name, and any value outside the three enumerators to an
 * empty string.
 */
#include "features/roomscan/domain/MotionSource.h"

using namespace Qt::StringLiterals;

namespace exam {

QString MotionSource::sensorName(Sensor sensor)
{
    switch (sensor) {
    case Sensor::Accelerometer:
        return u"Accelerometer"_s;
    case Sensor::Gyroscope:
        return u"Gyroscope"_s;
    case Sensor::Magnetometer:
        return u"Magnetometer"_s;
    }
    return {};
}

} // namespace exam
