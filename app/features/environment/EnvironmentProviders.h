#pragma once

#include "core/providers/Provider.h"

namespace exam {

class EnvironmentRepository;
class EnvironmentSocketService;
class MediaRequestTarget;

namespace environment {
class SocketEnvironmentRepository;
}

// The proctoring session's providers; their factories
// (EnvironmentProviders.cpp) hand each object what it uses.

// The environment endpoints. Creating it raises the shared client's send
// time-out to 120 s for the rest of that client's life (long uploads).
extern const Provider<EnvironmentRepository> environmentRepositoryProvider;
// The private live room's handler of media requests.
extern const Provider<MediaRequestTarget> privateRoomMediaTargetProvider;
// The session's real-time state over the environment socket.
extern const Provider<EnvironmentSocketService> environmentSocketServiceProvider;

namespace environment {
// The "/environment" socket; disposing it disconnects the socket.
extern const Provider<SocketEnvironmentRepository> socketRepositoryProvider;
} // namespace environment

} // namespace exam
