#pragma once

#include "core/providers/Provider.h"
#include "core/storage/MemoryTokenStore.h"

namespace exam {

// Interim: the protected store replaces this memory store.
inline const Provider<TokenStore> tokenStoreProvider{
    "tokenStoreProvider", Lifetime::KeepAlive, [](ProviderRef &) { return new MemoryTokenStore; }};

} // namespace exam
