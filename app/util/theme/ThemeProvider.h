#pragma once

#include "core/providers/Notifier.h"
#include "core/providers/Provider.h"
#include "util/theme/ThemeState.h"

namespace exam {

// Holds the theme choice. It has no operation that changes it.
class ThemeProvider : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::ThemeState state READ state NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    ThemeState state() const { return _state; }

private:
    ThemeState _state;
};

inline const Provider<ThemeProvider> themeProviderProvider{"themeProviderProvider", Lifetime::AutoDispose,
                                                           [](ProviderRef &) { return new ThemeProvider(); }};

} // namespace exam
