/*
 * Builds the assistant's objects in the provider container, each factory pulling what it uses from
 * other providers. The socket repository rests on the token store and the clock. The socket
 * service acquires that repository and gets a callback for the conversation. The conversation
 * acquires the socket service, the bot catalogue and the storage service. The services reach the
 * conversation and the router only through callbacks guarded by QPointer, so a later call finds
 * null instead of a destroyed object.
 */
#include "features/assistant/AssistantProviders.h"

#include "core/router/RouterProvider.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/ClockProviders.h"
#include "features/assistant/data/AssistantRepositoryImpl.h"
#include "features/assistant/data/SocketRepositoryImpl.h"
#include "features/assistant/domain/AssistantBotsProvider.h"
#include "features/assistant/domain/AssistantService.h"
#include "features/assistant/domain/SocketAssistantService.h"
#include "features/environment/data/ClockTimerFactory.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/StorageService.h"
#include "features/user/UserProviders.h"
#include "shared/http/ApiConfig.h"
#include "shared/http/HttpProviders.h"

namespace exam {

const Provider<SocketRepository> socketAssistantRepositoryProvider{
    "socketAssistantRepositoryProvider", Lifetime::AutoDispose, [](ProviderRef &ref) -> SocketRepository * {
        return new SocketRepositoryImpl(ApiConfig::baseUrl(), ref.read(tokenStoreProvider),
                                        std::make_shared<ClockTimerFactory>(ref.read(clockProvider)));
    }};

const Provider<SocketAssistantService> socketAssistantServiceProvider{
    "socketAssistantServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        // Captured through QPointer so the callback returns null once the container is destroyed.
        QPointer<ProviderContainer> container(&ref.container());
        auto conversation = [container]() -> AssistantService * {
            // Only an existing conversation is returned; the callback never creates one, since the
            // conversation itself acquires this service.
            if (!container || !container->exists(assistantServiceProvider))
                return nullptr;
            return container->read(assistantServiceProvider);
        };
        return new SocketAssistantService(ref.acquire(socketAssistantRepositoryProvider)(),
                                          ref.listener(profileProviderProvider), conversation);
    }};

const Provider<AssistantRepository> assistantRepositoryProvider{
    "assistantRepositoryProvider", Lifetime::AutoDispose, [](ProviderRef &ref) -> AssistantRepository * {
        // The repository reparents the API object to itself, so it owns and deletes it.
        return new AssistantRepositoryImpl(new AssistantApi(ref.watch(httpProvider)));
    }};

const Provider<AssistantBotsProvider> assistantBotsProviderProvider{
    "assistantBotsProviderProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new AssistantBotsProvider(ref.watch(assistantRepositoryProvider)); }};

const Provider<AssistantService> assistantServiceProvider{
    "assistantServiceProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
        QPointer<Router> router = ref.read(routerProvider);
        // Evaluated on each call, so it gives the path shown at that moment: the top of the
        // router's last stack entry, or an empty string with no router or an empty stack.
        auto currentPath = [router]() -> QString {
            if (!router || router->stack().isEmpty())
                return {};
            return router->stack().last().top().path();
        };
        return new AssistantService(ref.acquire(socketAssistantServiceProvider),
                                    ref.acquire(assistantBotsProviderProvider), ref.acquire(storageServiceProvider),
                                    currentPath);
    }};

} // namespace exam
