#include "shared/devices/demo/DeviceStandIn.h"

#include <QtGlobal>

namespace exam {

bool DeviceStandIn::enabled()
{
    return qEnvironmentVariableIntValue("EXAM_CAMERA_STANDIN") == 1;
}

} // namespace exam
