#pragma once

// Stand-in until the keyring store lands: a store that forgets on exit.
#include "core/providers/Provider.h"
#include "core/storage/MemoryTokenStore.h"

namespace exam {

inline const Provider<TokenStore> tokenStoreProvider{
    "tokenStoreProvider", Lifetime::KeepAlive, [](ProviderRef &) -> TokenStore * { return new MemoryTokenStore; }};

} // namespace exam
