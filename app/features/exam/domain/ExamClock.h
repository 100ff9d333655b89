#pragma once

#include "core/time/ServerClock.h"

namespace exam {

// The clock the exam status rules read: the server clock, whose reading is
// wall-clock time in the same frame as DateHelper::toLocalTime.
using ExamClock = ServerClock;

} // namespace exam
