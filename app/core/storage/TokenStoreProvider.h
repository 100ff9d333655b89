#pragma once

#include "core/providers/Provider.h"
#include "core/storage/KeychainTokenStore.h"
#include "core/storage/TimeLimitedTokenStore.h"
#include "core/time/ClockProviders.h"

namespace exam {

// The one token store of the run, on the operating system's credential store,
// with a time limit on its reads.
inline const Provider<TokenStore> tokenStoreProvider{
    "tokenStoreProvider", Lifetime::KeepAlive, [](ProviderRef &ref) -> TokenStore * {
        return new TimeLimitedTokenStore(new KeychainTokenStore(), ref.read(clockProvider));
    }};

} // namespace exam
