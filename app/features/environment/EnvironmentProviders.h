#pragma once

#include "core/providers/Provider.h"
#include "features/environment/domain/liveroom/RoomType.h"

namespace exam {

class EnvironmentRepository;
class EnvironmentService;
class ExamResultDelivery;
class EnvironmentSocketService;
class SessionCamera;
class SessionFaceModels;
class SessionFaceScanner;
class SessionLiveRoom;
class SessionRoomScanner;
class SessionVoiceDetector;

namespace environment {
class SocketEnvironmentRepository;
}

// The proctoring session's providers; their factories
// (EnvironmentProviders.cpp) hand each object what it uses.

// The environment endpoints. Creating it raises the shared client's send
// time-out to 120 s for the rest of that client's life (long uploads).
extern const Provider<EnvironmentRepository> environmentRepositoryProvider;
// The session's real-time state over the environment socket.
extern const Provider<EnvironmentSocketService> environmentSocketServiceProvider;

// What the session releases on its safe exit and borrows for the live room.
// The features that build them bind their factories when they register;
// until then each is the "nothing there" base. The safe exit only releases
// the ones that exist (ProviderContainer::exists), never creating one.
// The pre-exam camera holder lives for the rest of the run once created.
extern const BindableProvider<SessionCamera> cameraServiceProvider;
extern const BindableProvider<SessionFaceScanner> faceScannerServiceProvider;
extern const BindableProvider<SessionRoomScanner> roomScannerServiceProvider;
extern const BindableProvider<SessionFaceModels> faceVerifyProviderProvider;
extern const BindableProvider<SessionVoiceDetector> voiceVadProviderProvider;
// The exam's private live room (a RoomLivekitProvider); disposing it leaves
// the room. The socket's media requests go to it.
extern const Provider<SessionLiveRoom> roomLivekitProviderProvider;
// The live room of each room type: the private room is the only one.
const Provider<SessionLiveRoom> &roomLivekitProviderFor(RoomType type);

// The examinee's proctoring session (reports, next step, room upload, live
// room, safe exit), while anything watches it.
extern const Provider<EnvironmentService> environmentServiceProvider;

// The signed-in user's exam results on their way to the service, kept on
// disk until accepted; held for the run by the application.
extern const Provider<ExamResultDelivery> examResultDeliveryProvider;

namespace environment {
// The "/environment" socket; disposing it disconnects the socket.
extern const Provider<SocketEnvironmentRepository> socketRepositoryProvider;
} // namespace environment

} // namespace exam
