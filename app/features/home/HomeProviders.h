#pragma once

#include "core/providers/Provider.h"

namespace exam {

class MenuItems;
class MenuProvider;

// The home frame's providers (HomeProviders.cpp).

// The destinations of the rail and the drawer.
extern const Provider<MenuItems> menuItemsProvider;
// Which destination is selected.
extern const Provider<MenuProvider> menuProviderProvider;

} // namespace exam
