/*
 * Runs gst_init once per process, at the first call from any thread.
 */
#include "liveroom/LiveGstreamer.h"

#include <gst/gst.h>

#include <mutex>

namespace exam {

void ensureGstreamer()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

} // namespace exam
