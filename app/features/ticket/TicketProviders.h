#pragma once

#include "core/providers/Provider.h"

namespace exam {

class TicketBoard;
class TicketProvider;
class TicketRepository;

// The ticket feature's providers; their factories (TicketProviders.cpp) hand
// each object what it uses. All of them go when the last ticket screen
// goes, and the ticket data with them.

// The ticket endpoints over the shared HTTP client.
extern const Provider<TicketRepository> ticketRepositoryProvider;
// The conversations, the selection and the tickets shown.
extern const Provider<TicketProvider> ticketProvider;
// The ticket screens' rows and actions, by the signed-in user's role.
extern const Provider<TicketBoard> ticketBoardProvider;

} // namespace exam
