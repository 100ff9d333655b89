/*
 * Registers the home screens: BaseHome for the /home route, HomePageDesktop for both home frames
 * at wide width, and HomePage as the error screen.
 */
#include "features/home/HomeFeature.h"

#include "core/router/ScreenRegistry.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerHomeFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/home"_s, u"BaseHome"_s);
    screens.setFrame(RouteFrame::HomeRoot, ScreenRegistry::Width::Wide, u"HomePageDesktop"_s);
    screens.setFrame(RouteFrame::HomeShell, ScreenRegistry::Width::Wide, u"HomePageDesktop"_s);
    screens.setErrorScreen(u"HomePage"_s);
}

} // namespace exam
