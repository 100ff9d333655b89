/*
 * Maps the root route to the MainLauncher screen in the shared screen registry.
 */
#include "features/launcher/LauncherFeature.h"

#include "core/router/ScreenRegistry.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerLauncherFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/"_s, u"MainLauncher"_s);
}

} // namespace exam
