#pragma once

namespace exam {

// Milliseconds since the operating system created this process: start-up
// times counted from where a user's wait begins, loading included.
double millisecondsSinceProcessStart();

} // namespace exam
