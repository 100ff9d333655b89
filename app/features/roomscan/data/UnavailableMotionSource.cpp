/*
 * Marks each sensor subscribed once and reports it missing; repeated subscribes stay silent until
 * unsubscribe.
 */
#include "features/roomscan/data/UnavailableMotionSource.h"

using namespace Qt::StringLiterals;

namespace exam {

void UnavailableMotionSource::subscribe(Sensor sensor, int)
{
    if (isSubscribed(sensor))
        return;
    _subscribed.insert(sensor);
    emit error(sensor, u"no such sensor on this device"_s);
}

} // namespace exam
