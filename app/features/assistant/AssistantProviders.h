#pragma once

#include "core/providers/Provider.h"

namespace exam {

class AssistantBotsProvider;
class AssistantRepository;
class AssistantService;
class SocketAssistantService;
class SocketRepository;

// The assistant's providers; their factories (AssistantProviders.cpp) hand
// each object what it uses. All go when nothing holds them: the chat screen
// holds the conversation, the connection and the catalogue, so each opening
// of the chat starts a new connection and an empty conversation.

// The "/assistant" socket; disposing it closes the socket.
extern const Provider<SocketRepository> socketAssistantRepositoryProvider;
// The connection's state, the answers' routing and the sending.
extern const Provider<SocketAssistantService> socketAssistantServiceProvider;
// The bot catalogue over the shared client.
extern const Provider<AssistantRepository> assistantRepositoryProvider;
extern const Provider<AssistantBotsProvider> assistantBotsProviderProvider;
// The conversation shown by the chat screen.
extern const Provider<AssistantService> assistantServiceProvider;

} // namespace exam
