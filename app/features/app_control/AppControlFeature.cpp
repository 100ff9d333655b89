/*
 * Binds this feature's four route paths to the screen names the ScreenRegistry shows for them; the
 * names are passed exactly as spelled here.
 */
#include "features/app_control/AppControlFeature.h"

#include "core/router/ScreenRegistry.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerAppControlFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/home/permissionRoute"_s, u"PermisionMobilePage"_s);
    screens.setRouteScreen(u"/home/waitingPageMobileRoute"_s, u"WaitingPageMobile"_s);
    screens.setRouteScreen(u"/home/appAnalyzerRoute"_s, u"ForbidenAppList"_s);
    screens.setRouteScreen(u"/home/app-usage-test"_s, u"BaseAppUsageTestPage"_s);
}

} // namespace exam
