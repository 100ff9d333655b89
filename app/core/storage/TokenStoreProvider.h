#pragma once

#include "core/providers/Provider.h"
#include "core/storage/KeychainTokenStore.h"
#include "core/storage/TimeLimitedTokenStore.h"
#include "core/time/ClockProviders.h"

namespace exam {

// The one token store of the run, on the operating system's credential store,
// with a time limit on its reads.
extern const Provider<TokenStore> tokenStoreProvider;

} // namespace exam
