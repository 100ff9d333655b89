#pragma once

#include "core/providers/Provider.h"

namespace exam {

class ClockService;
class SettingRepositoryImpl;
class SettingService;

// The settings feature's providers; their factories (SettingProviders.cpp)
// hand each object what it uses.

// GET "/setting/current-time" over the shared client.
extern const Provider<SettingRepositoryImpl> settingRepositoryProvider;
// Re-bases the server clock on the exam service's time.
extern const Provider<SettingService> settingServiceProvider;
// The server clock's reading, republished every second.
extern const Provider<ClockService> clockServiceProvider;

} // namespace exam
