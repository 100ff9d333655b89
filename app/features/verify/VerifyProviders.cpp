#include "features/verify/VerifyProviders.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/RouterProvider.h"
#include "core/time/ClockProviders.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/verify/data/SystemQrCamera.h"
#include "features/verify/domain/VerifyProvider.h"
#include "features/verify/domain/WebSocketClient.h"
#include "features/verify/domain/WebSocketServer.h"

namespace exam {

const Provider<WebSocketServer> webSocketServerProvider{
    "webSocketServerProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        return new WebSocketServer(ref.read(clockProvider), ref.read(routerProvider), ref.read(profileProviderProvider),
                                   ref.read(examProviderProvider), WebSocketServer::Environment::system());
    }};

const Provider<WebSocketClient> webSocketClientProvider{"webSocketClientProvider", Lifetime::AutoDispose,
                                                        [](ProviderRef &) { return new WebSocketClient; }};

const Provider<VerifyProvider> verifyProviderProvider{"verifyProviderProvider", Lifetime::AutoDispose,
                                                      [](ProviderRef &) { return new VerifyProvider; }};

const Provider<QrCamera> qrCameraProvider{"qrCameraProvider", Lifetime::AutoDispose,
                                          [](ProviderRef &) { return new SystemQrCamera; }};

} // namespace exam
