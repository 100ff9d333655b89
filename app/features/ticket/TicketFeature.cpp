/*
 * Registers the ticket feature's route with the screen registry.
 */
#include "features/ticket/TicketFeature.h"

#include "core/router/ScreenRegistry.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerTicketFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    // Maps the route "/home/ticketRoute" to the screen named TicketPageDesktop.
    screens.setRouteScreen(u"/home/ticketRoute"_s, u"TicketPageDesktop"_s);
}

} // namespace exam
