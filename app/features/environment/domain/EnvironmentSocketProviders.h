/*
 * Declares the providers that build the environment socket and its service. The socket service and
 * the "/environment" socket repository both take the timer factory from the same kept-alive timers
 * provider. The service is built from the provider container. The private room's media target is
 * always an UnavailableMediaRequestTarget.
 */
#pragma once

#include "core/providers/ProviderContainer.h"
#include "core/storage/TokenStoreProvider.h"
#include "features/environment/data/SocketEnvironmentRepositoryImpl.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/environment/domain/MediaRequestTarget.h"
#include "features/environment/domain/SocketTimers.h"
#include "shared/http/ApiConfig.h"

namespace exam {

// Kept alive, unlike the auto-disposed providers that read its factory, so the timers outlive each
// socket and service built from them.
inline const Provider<SocketTimers> socketTimersProvider{
    "socketTimersProvider", Lifetime::KeepAlive, [](ProviderRef &) { return new SocketTimers; }};

// The private live room's handler of media requests.
inline const Provider<MediaRequestTarget> privateRoomMediaTargetProvider{
    "privateRoomMediaTargetProvider", Lifetime::AutoDispose,
    [](ProviderRef &) -> MediaRequestTarget * { return new UnavailableMediaRequestTarget; }};

inline const Provider<EnvironmentSocketService> environmentSocketServiceProvider{
    "environmentSocketServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        return new EnvironmentSocketService(&ref.container(), ref.read(socketTimersProvider)->factory);
    }};

namespace environment {

// The "/environment" socket; disposing it disconnects the socket.
inline const Provider<SocketEnvironmentRepository> socketRepositoryProvider{
    "environment.socketRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> SocketEnvironmentRepository * {
        // Each socket repository is built against the API base URL and authenticates with the
        // shared token store.
        return new SocketEnvironmentRepositoryImpl(ApiConfig::baseUrl(), ref.read(tokenStoreProvider),
                                                   ref.read(socketTimersProvider)->factory);
    }};

} // namespace environment

} // namespace exam
