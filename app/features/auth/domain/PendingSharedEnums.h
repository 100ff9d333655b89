#pragma once

// Stand-ins for the shared enums until they land with the shared types.
#include "core/enums/ResponseStatus.h"

namespace exam {

enum class AuthStatus { init, authenticated, unauthenticated };
enum class AuthPageState { EXISTS, LOGIN, SIGNUP, SENDCODE };

} // namespace exam
