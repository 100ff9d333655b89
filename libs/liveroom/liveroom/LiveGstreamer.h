#pragma once

namespace exam {

// Initialises GStreamer once per process; safe to call from anywhere.
void ensureGstreamer();

} // namespace exam
