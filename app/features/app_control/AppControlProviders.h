#pragma once

#include "core/providers/Provider.h"

namespace exam {

class AppUsageService;
class PermissionPlatform;
class SecurityChecker;

// The device check's providers; their factories (AppControlProviders.cpp)
// hand each object what it uses.

// The security checker itself: no risk level is computed from the verdict.
extern const Provider<SecurityChecker> examRiskLevelProviderProvider;
// The device check for the screens and its last result.
extern const Provider<AppUsageService> appUsageServiceProvider;
// What the platform grants the permission step; tests put one here that
// grants everything.
extern const Provider<PermissionPlatform> permissionPlatformProvider;

} // namespace exam
