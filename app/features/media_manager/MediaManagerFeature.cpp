/*
 * Registers the model initialization screen under the /home/initialization route in the shared
 * screen registry.
 */
#include "features/media_manager/MediaManagerFeature.h"

#include "core/router/ScreenRegistry.h"

using namespace Qt::StringLiterals;

namespace exam {

void registerMediaManagerFeature()
{
    ScreenRegistry &screens = ScreenRegistry::instance();
    screens.setRouteScreen(u"/home/initialization"_s, u"ModelInitializationScreen"_s);
}

} // namespace exam
