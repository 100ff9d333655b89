#pragma once

#include "core/either/Either.h"

#include <functional>
#include <utility>

namespace exam {

// How the proctoring session's devices and models report that an
// asynchronous release or re-open has finished.
using SessionDone = std::function<void(const Result<Unit> &)>;

} // namespace exam
