#include "features/environment/EnvironmentProviders.h"

#include "core/router/RouterProvider.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "features/environment/data/ClockTimerFactory.h"
#include "features/environment/data/EnvironmentRepositoryImpl.h"
#include "features/environment/data/SocketEnvironmentRepositoryImpl.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/liveroom/RoomLivekitProvider.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/environment/domain/ports/SessionFaceModels.h"
#include "features/environment/domain/ports/SessionFaceScanner.h"
#include "features/environment/domain/ports/SessionLiveRoom.h"
#include "features/environment/domain/ports/SessionRoomScanner.h"
#include "features/environment/domain/ports/SessionVoiceDetector.h"
#include "features/environment/domain/results/ExamResultDelivery.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/http/ApiConfig.h"
#include "shared/http/HttpProviders.h"
#include "shared/vpn/VpnProviders.h"
#include "shared/vpn/VpnService.h"

#include <QStandardPaths>

#ifdef EXAM_DEMO_STANDINS
#include "liveroom/LiveMediaSources.h"
#include "shared/devices/demo/DeviceStandIn.h"
#endif

namespace exam {

namespace {

// The service when its provider exists, held for as long as the answer
// lives; null, creating nothing, when it does not.
template<typename T>
SessionServices::Existing<T> existingOnly(ProviderContainer &owner, const Provider<T> &provider)
{
    // The container is held through a QPointer, so a getter called after the container is gone
    // returns null. The provider is captured by reference, which holds here because every provider
    // passed in is a namespace-level constant.
    return [container = QPointer<ProviderContainer>(&owner), &provider]() -> std::shared_ptr<T> {
        // exists() is checked first so that calling the getter never creates the service.
        if (!container || !container->exists(provider))
            return nullptr;
        // The acquired handle is called at once; the returned shared pointer keeps the service
        // alive for as long as the caller holds it.
        return acquire(*container, provider)();
    };
}

} // namespace

const Provider<EnvironmentRepository> environmentRepositoryProvider{
    "environmentRepositoryProvider", Lifetime::AutoDispose, [](ProviderRef &ref) -> EnvironmentRepository * {
        HttpClient *client = ref.watch(httpProvider);
        // The raise applies to the shared HTTP client, not just to this repository; 120'000 ms is
        // 120 s.
        client->raiseSendTimeout(120'000);
        return new EnvironmentRepositoryImpl(new EnvironmentApi(client));
    }};

const Provider<EnvironmentSocketService> environmentSocketServiceProvider{
    "environmentSocketServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // Kept in a QPointer, so the closure yields no exam once the exam provider is gone; it
        // asks for the selected exam afresh on each call.
        QPointer<ExamProvider> exams = ref.read(examProviderProvider);
        auto selectedExam = [exams]() -> std::optional<ExamModel> {
            return exams ? exams->state().selectedExam : std::nullopt;
        };
        return new EnvironmentSocketService(
            ref.acquire(environment::socketRepositoryProvider), ref.acquire(environmentRepositoryProvider),
            ref.acquire(roomLivekitProviderProvider), selectedExam, ref.read(clockProvider));
    }};

const BindableProvider<SessionCamera> cameraServiceProvider{"cameraServiceProvider", Lifetime::KeepAlive,
                                                            [](ProviderRef &) { return new SessionCamera; }};
const BindableProvider<SessionFaceScanner> faceScannerServiceProvider{
    "faceScannerServiceProvider", Lifetime::AutoDispose, [](ProviderRef &) { return new SessionFaceScanner; }};
const BindableProvider<SessionRoomScanner> roomScannerServiceProvider{
    "roomScannerServiceProvider", Lifetime::AutoDispose, [](ProviderRef &) { return new SessionRoomScanner; }};
const BindableProvider<SessionFaceModels> faceVerifyProviderProvider{
    "faceVerifyProviderProvider", Lifetime::AutoDispose, [](ProviderRef &) { return new SessionFaceModels; }};
const BindableProvider<SessionVoiceDetector> voiceVadProviderProvider{
    "voiceVadProviderProvider", Lifetime::AutoDispose, [](ProviderRef &) { return new SessionVoiceDetector; }};

// Named as the member of the rooms' family it is: the family's name and
// its key.
const Provider<SessionLiveRoom> roomLivekitProviderProvider{
    "roomLivekitProviderProvider(RoomType.private)", Lifetime::AutoDispose, [](ProviderRef &ref) -> SessionLiveRoom * {
        std::shared_ptr<LiveMediaSources> sources;
#ifdef EXAM_DEMO_STANDINS
        // The room publishes the same test pattern and tone the stand-in
        // camera and microphone give the rest of the session.
        if (DeviceStandIn::enabled())
            sources = std::make_shared<LiveTestMediaSources>("smpte horizontal-speed=4");
#endif
        // Always the private room type, whichever key roomLivekitProviderFor is asked for.
        return new RoomLivekitProvider(RoomType::Private, ref.acquire(cameraServiceProvider), ref.read(clockProvider),
                                       std::move(sources));
    }};

const Provider<SessionLiveRoom> &roomLivekitProviderFor(RoomType type)
{
    // Every room type maps to the one private room provider.
    Q_UNUSED(type)
    return roomLivekitProviderProvider;
}

const Provider<EnvironmentService> environmentServiceProvider{
    "environmentServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        QPointer<ExamProvider> exams = ref.read(examProviderProvider);
        EnvironmentService::Wiring wiring;
        wiring.selectedExam = [exams]() -> std::optional<ExamModel> {
            return exams ? exams->state().selectedExam : std::nullopt;
        };
        wiring.repository = ref.listener(environmentRepositoryProvider);
        wiring.socket = ref.listener(environmentSocketServiceProvider);
        wiring.profile = ref.listener(profileProviderProvider);
        wiring.roomScanner = ref.acquire(roomScannerServiceProvider);
        wiring.liveRoom = ref.acquire(roomLivekitProviderProvider);
        ProviderContainer &container = ref.container();
        // Six getters, one for each session service: camera, face scanner, room scanner, face
        // models, live room and voice detector.
        wiring.existing = SessionServices{
            existingOnly(container, cameraServiceProvider),       existingOnly(container, faceScannerServiceProvider),
            existingOnly(container, roomScannerServiceProvider),  existingOnly(container, faceVerifyProviderProvider),
            existingOnly(container, roomLivekitProviderProvider), existingOnly(container, voiceVadProviderProvider)};
        wiring.router = ref.read(routerProvider);
        wiring.serverClock = ref.read(serverClockProvider);
        wiring.clock = ref.read(clockProvider);
        // Held as long as the service: its safe exit stops the VPN.
        wiring.vpn = ref.watch(vpnServiceProvider);
        // A desktop window has no system bars to bring back.
        wiring.restoreSystemUi = [] {};
        return new EnvironmentService(std::move(wiring));
    }};

const Provider<ExamResultDelivery> examResultDeliveryProvider{
    "examResultDeliveryProvider", Lifetime::KeepAlive, [](ProviderRef &ref) {
        ExamResultDelivery::Wiring wiring;
        wiring.router = ref.read(routerProvider);
        wiring.profile = ref.listener(profileProviderProvider);
        wiring.sending.repository = ref.acquire(environmentRepositoryProvider);
        wiring.sending.connectivity = ref.listener(connectivityProviderProvider);
        wiring.sending.clock = ref.read(clockProvider);
        // Results are kept under the application's writable data directory; Qt returns an empty
        // path if the platform cannot determine that location.
        wiring.root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        return new ExamResultDelivery(std::move(wiring));
    }};

namespace environment {

const Provider<SocketEnvironmentRepository> socketRepositoryProvider{
    "environment.socketRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> SocketEnvironmentRepository * {
        // The socket uses the same base URL as the HTTP API, is given the token store, and runs
        // its timers on the application clock.
        return new SocketEnvironmentRepositoryImpl(ApiConfig::baseUrl(), ref.read(tokenStoreProvider),
                                                   std::make_shared<ClockTimerFactory>(ref.read(clockProvider)));
    }};

} // namespace environment

} // namespace exam
