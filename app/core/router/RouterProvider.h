#pragma once

#include "core/providers/Provider.h"
#include "core/providers/ProviderContainer.h"
#include "core/router/Router.h"
#include "core/storage/TokenStoreProvider.h"

namespace exam {

// The one route table of the client; kept for the whole run.
extern const Provider<Router> routerProvider;

} // namespace exam
