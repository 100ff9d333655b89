/*
 * Defines the device tools provider, declared AutoDispose, whose factory returns
 * DeviceTools::platform().
 */
#include "features/windows_manager/WindowsManagerProviders.h"

#include "features/windows_manager/domain/DeviceTools.h"

namespace exam {

const Provider<DeviceTools> deviceToolsProvider{"deviceToolsProvider", Lifetime::AutoDispose,
                                                [](ProviderRef &) { return DeviceTools::platform(); }};

} // namespace exam
