#pragma once

// The shared enums this feature uses.
#include "core/enums/AuthPageState.h"
#include "core/enums/AuthStatus.h"
#include "core/enums/ResponseStatus.h"
