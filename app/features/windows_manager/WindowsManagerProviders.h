#pragma once

#include "core/providers/Provider.h"

namespace exam {

class DeviceTools;

// The process list feature's providers (WindowsManagerProviders.cpp).

// The system's process interface and monitor probe, while a screen uses them.
extern const Provider<DeviceTools> deviceToolsProvider;

} // namespace exam
