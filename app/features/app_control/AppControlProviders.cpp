/*
 * Defines the device check's three providers: an auto-disposed security checker, the usage service
 * built on it, and a kept-alive desktop permission platform.
 */
#include "features/app_control/AppControlProviders.h"

#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "features/app_control/data/DesktopPermissionPlatform.h"
#include "features/app_control/domain/AppUsageService.h"
#include "features/app_control/domain/SecurityChecker.h"
#include "features/camera/CameraProviders.h"
#include "features/camera/domain/DevicePermissions.h"

namespace exam {

const Provider<SecurityChecker> examRiskLevelProviderProvider{
    "examRiskLevelProviderProvider", Lifetime::AutoDispose,
    [](ProviderRef &) { return new SecurityChecker(TaskManager::platform(), ManufacturerQuery::platform()); }};

const Provider<AppUsageService> appUsageServiceProvider{
    "appUsageServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // The checker is acquired rather than built here; the service calls the acquirer once per
        // check.
        return new AppUsageService(ref.acquire(examRiskLevelProviderProvider), TaskManager::platform(),
                                   [](const QString &key, const QString &error) {
                                       // The failure reason reaches the translation as its "error"
                                       // parameter.
                                       return Translator::instance().t(key, {{QStringLiteral("error"), error}});
                                   });
    }};

const Provider<PermissionPlatform> permissionPlatformProvider{
    "permissionPlatformProvider", Lifetime::KeepAlive,
    [](ProviderRef &ref) { return new DesktopPermissionPlatform(ref.read(devicePermissionsProvider)); }};

} // namespace exam
