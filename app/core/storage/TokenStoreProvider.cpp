#include "core/storage/TokenStoreProvider.h"

namespace exam {

// Defined once in the library, not inline in the header: a program that
// links the client as a DLL (the Windows build's test programs) would
// otherwise hold a provider of its own, which the library never reads.
const Provider<TokenStore> tokenStoreProvider{
    "tokenStoreProvider", Lifetime::KeepAlive, [](ProviderRef &ref) -> TokenStore * {
        return new TimeLimitedTokenStore(new KeychainTokenStore(), ref.read(clockProvider));
    }};

} // namespace exam
