/*
 * Wires the sign-in feature into the app: the three auth routes all map to the TeddyForm screen,
 * the auth shell frame uses AuthBase at both widths, and the session refresher provider is bound
 * to a factory that builds an AuthSessionRefresher on the auth provider.
 */
#include "features/auth/AuthFeature.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/ScreenRegistry.h"
#include "features/auth/AuthProviders.h"
#include "features/auth/domain/AuthProvider.h"
#include "features/auth/domain/AuthSessionRefresher.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerAuthFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/auth"_s, u"TeddyForm"_s);
    screens.setRouteScreen(u"/auth/register"_s, u"TeddyForm"_s);
    screens.setRouteScreen(u"/auth/recover"_s, u"TeddyForm"_s);
    screens.setFrame(RouteFrame::AuthShell, ScreenRegistry::Width::Wide, u"AuthBase"_s);
    screens.setFrame(RouteFrame::AuthShell, ScreenRegistry::Width::Narrow, u"AuthBase"_s);

    sessionRefresherProvider.bind(
        [](ProviderRef &ref) { return new AuthSessionRefresher(ref.watch(authProviderProvider)); });
}

} // namespace exam
