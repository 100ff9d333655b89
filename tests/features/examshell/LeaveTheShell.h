#pragma once

#include "Wait.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/Router.h"
#include "features/environment/EnvironmentProviders.h"

#include <gtest/gtest.h>

namespace exam::testing {

// Leaves the exam shell and waits until the session has let go of its
// services, so that the container does not tear them down while they run.
inline void leaveTheShell(ProviderContainer &container, Router *router)
{
    if (!router)
        return;
    router->goNamed(QStringLiteral("home"));
    EXPECT_TRUE(waitUntil([&] {
        return router->currentRouteName() == QStringLiteral("home")
               && !container.exists(environmentSocketServiceProvider);
    }));
}

} // namespace exam::testing
