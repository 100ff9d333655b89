/*
 * Defines the home frame's two auto-disposed providers: the fixed rail entries, and the selection
 * notifier built from those entries.
 */
#include "features/home/HomeProviders.h"

#include "core/providers/ProviderContainer.h"
#include "features/home/domain/MenuProvider.h"

namespace exam {

const Provider<MenuItems> menuItemsProvider{"menuItemsProvider", Lifetime::AutoDispose,
                                            [](ProviderRef &) { return new MenuItems; }};

const Provider<MenuProvider> menuProviderProvider{"menuProviderProvider", Lifetime::AutoDispose, [](ProviderRef &ref) {
                                                      // The notifier is built from the entries' items
                                                      // through a watch of the entries provider, not a
                                                      // one-off read.
                                                      return new MenuProvider(ref.watch(menuItemsProvider)->items());
                                                  }};

} // namespace exam
