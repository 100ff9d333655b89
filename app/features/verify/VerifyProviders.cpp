/*
 * Builds the verification feature's providers: each factory takes what its object needs from the
 * container through ProviderRef and returns a new object. The pairing server, the pairing client,
 * the flow state and the QR camera are AutoDispose. Only the exam shell session is KeepAlive. The
 * session does not get its six services as objects built with it. It gets closures that each call
 * the acquirer returned by ref.acquire, and it receives its environment the same way. Router and
 * clock, in contrast, are read once as the session is built.
 */
#include "features/verify/VerifyProviders.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/RouterProvider.h"
#include "core/time/ClockProviders.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/verify/data/SystemQrCamera.h"
#include "features/verify/domain/ExamShellSession.h"
#include "features/verify/domain/VerifyProvider.h"
#include "features/verify/domain/WebSocketClient.h"
#include "features/verify/domain/WebSocketServer.h"

namespace exam {

// The server is handed the clock, router, profile and exam providers' objects as read at creation,
// plus the system environment.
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

namespace {

// Wraps the acquirer of one provider in a closure whose result is converted to shared_ptr<void>,
// so services of unrelated types fit in one list of the same closure type.
template<typename T>
std::function<std::shared_ptr<void>()> holding(ProviderRef &ref, const Provider<T> &provider)
{
    // The acquirer is captured by value, so the closure stays usable after this factory returns.
    return [acquire = ref.acquire(provider)]() -> std::shared_ptr<void> { return acquire(); };
}

} // namespace

// KeepAlive, unlike the providers above, so the session is not dropped when no screen watches it.
const Provider<ExamShellSession> examShellSessionProvider{
    "examShellSessionProvider", Lifetime::KeepAlive, [](ProviderRef &ref) {
        ExamShellSession::Wiring wiring;
        wiring.environment = ref.acquire(environmentServiceProvider);
        // Six closures, one per session service; calling one yields that service, and the
        // ExamShellSession decides when each is called.
        wiring.services = {holding(ref, environmentSocketServiceProvider),
                           holding(ref, roomLivekitProviderProvider),
                           holding(ref, cameraServiceProvider),
                           holding(ref, faceVerifyProviderProvider),
                           holding(ref, faceScannerServiceProvider),
                           holding(ref, voiceVadProviderProvider)};
        wiring.router = ref.read(routerProvider);
        wiring.clock = ref.read(clockProvider);
        // A desktop window has no system bars to hide.
        wiring.hideSystemBars = [] {};
        // The wiring is moved in whole; no field of it is used here afterwards.
        return new ExamShellSession(std::move(wiring));
    }};

} // namespace exam
