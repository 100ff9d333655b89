#pragma once

#include "core/providers/Provider.h"
#include "core/storage/KeychainTokenStore.h"

namespace exam {

// The one token store of the run, on the operating system's credential store.
inline const Provider<TokenStore> tokenStoreProvider{
    "tokenStoreProvider", Lifetime::KeepAlive, [](ProviderRef &) -> TokenStore * { return new KeychainTokenStore(); }};

} // namespace exam
