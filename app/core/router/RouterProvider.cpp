#include "core/router/RouterProvider.h"

namespace exam {

// Defined once in the library, not inline in the header: a program that
// links the client as a DLL (the Windows build's test programs) would
// otherwise hold a provider of its own, which the library never reads.
const Provider<Router> routerProvider{"routerProvider", Lifetime::KeepAlive,
                                      [](ProviderRef &ref) { return new Router(ref.read(tokenStoreProvider)); }};

} // namespace exam
