#pragma once

namespace exam::bench {

// Prints the process's memory once the launcher (or the floor's window)
// shows, as `<prefix>launcher_*_mb` lines: on Linux resident, proportional,
// private and anonymous memory; on Windows the working set (Wine answers no
// private-bytes figure).
void printLauncherMemory(const char *prefix);

} // namespace exam::bench
