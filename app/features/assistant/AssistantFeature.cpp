/*
 * Maps the "/chatWebRoute" route to the AssistantChat screen in the shared screen registry.
 */
#include "features/assistant/AssistantFeature.h"

#include "core/router/ScreenRegistry.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerAssistantFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/chatWebRoute"_s, u"AssistantChat"_s);
}

} // namespace exam
