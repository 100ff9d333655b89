#pragma once

#include "util/theme/ColorScheme.h"
#include "util/theme/ThemeColor.h"
#include "util/theme/ThemeContrast.h"

namespace exam {

// The 36 colour schemes: a light and a dark one for each colour and contrast.
// The light medium-contrast blue scheme, the one the client shows, is a
// palette of its own; the others are derived from their primary colour.
class ColorSchemes
{
public:
    static ColorScheme scheme(ThemeColor color, ThemeContrast contrast, bool dark);
    static QColor primaryOf(ThemeColor color, ThemeContrast contrast, bool dark);
    static ColorScheme lightMediumBlue();
    // A complete scheme from one primary colour by a simple tonal rule: the
    // other families share its hue (tertiary turned by 60 degrees) at fixed
    // lightness steps; surfaces are near-neutral tints of the hue.
    static ColorScheme derive(const QColor &primary, bool dark);
};

} // namespace exam
