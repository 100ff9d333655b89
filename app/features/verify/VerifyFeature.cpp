/*
 * Registers the verify screens with the screen registry, each under its route. It also gives the
 * home shell a narrow-width frame and binds the two catalogue companion providers. The companions
 * themselves are empty objects; their bindings exist to watch the pairing providers.
 */
#include "features/verify/VerifyFeature.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/ScreenRegistry.h"
#include "features/exam/ExamProviders.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/WebSocketClient.h"
#include "features/verify/domain/WebSocketServer.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerVerifyFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/home/scanQrRoute"_s, u"ScanQr"_s);
    screens.setRouteScreen(u"/home/verifyMobileRoute"_s, u"VerifyMobile"_s);
    screens.setRouteScreen(u"/home/verifyDesktopRoute"_s, u"VerifyDesktop"_s);
    screens.setRouteScreen(u"/home/verifyfaceDesktopRoute"_s, u"VerifyFaceDesktop"_s);
    screens.setRouteScreen(u"/home/confirmationWithMobileDesktopRoute"_s, u"QrcodeDesktopSyncPage"_s);
    screens.setRouteScreen(u"/home/preStartExamRoute"_s, u"BasePreStartExamWarningPage"_s);
    screens.setRouteScreen(u"/home/verifyfaceRoute"_s, u"CameraFaceTest"_s);
    // At narrow width the home shell is framed by "BaseVerifyMobilePage".
    screens.setFrame(RouteFrame::HomeShell, ScreenRegistry::Width::Narrow, u"BaseVerifyMobilePage"_s);

    // The catalogues keep the pairing running while they are shown.
    wideCatalogueCompanionProvider.bind([](ProviderRef &ref) {
        // The wide catalogue watches the WebSocket server provider; the returned object carries no
        // data.
        ref.watch(webSocketServerProvider);
        return new QObject;
    });
    narrowCatalogueCompanionProvider.bind([](ProviderRef &ref) {
        // The narrow catalogue watches the WebSocket client provider instead.
        ref.watch(webSocketClientProvider);
        return new QObject;
    });
}

} // namespace exam
