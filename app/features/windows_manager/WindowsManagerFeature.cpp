/*
 * Registers the task-manager home route with its screen name in the shared screen registry.
 */
#include "features/windows_manager/WindowsManagerFeature.h"

#include "core/router/ScreenRegistry.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerWindowsManagerFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/home/task-manager"_s, u"TaskManagerHomeScreen"_s);
}

} // namespace exam
