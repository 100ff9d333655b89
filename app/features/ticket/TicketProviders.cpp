/*
 * Chains the ticket objects: the repository over the shared HTTP client, the ticket provider over
 * the repository, and the board over the ticket provider and the user's profile provider. All
 * three are AutoDispose.
 */
#include "features/ticket/TicketProviders.h"

#include "features/ticket/data/TicketRepositoryImpl.h"
#include "features/ticket/domain/TicketBoard.h"
#include "features/ticket/domain/TicketProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/ProfileProvider.h"
#include "shared/http/HttpProviders.h"

namespace exam {

// The factory's declared return type hands the implementation out as the TicketRepository
// interface.
const Provider<TicketRepository> ticketRepositoryProvider{
    "ticketRepositoryProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) -> TicketRepository * { return new TicketRepositoryImpl(ref.watch(httpProvider)); }};

const Provider<TicketProvider> ticketProvider{"ticketProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
                                                  return new TicketProvider(ref.watch(ticketRepositoryProvider));
                                              }};

// The board is built over both the ticket data and the signed-in user's profile.
const Provider<TicketBoard> ticketBoardProvider{
    "ticketBoardProvider", Lifetime::AutoDispose,
    [](ProviderRef &ref) { return new TicketBoard(ref.watch(ticketProvider), ref.watch(profileProviderProvider)); }};

} // namespace exam
