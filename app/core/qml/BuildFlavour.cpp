/*
 * Fixed at compile time by whether EXAM_DEMO_STANDINS is defined.
 */
#include "core/qml/BuildFlavour.h"

namespace exam {

bool BuildFlavour::demo()
{
#ifdef EXAM_DEMO_STANDINS
    return true;
#else
    return false;
#endif
}

} // namespace exam
