/*
 * Builds the app's colour schemes from a small table of primary colours, one per theme colour and
 * contrast, each given for light and dark. derive() expands a primary into every colour role by
 * fixing HSL lightness tones. Secondary keeps the primary's hue with less saturation; tertiary
 * shifts the hue a sixth of the circle. Neutral surfaces carry a trace of the primary's
 * saturation, and the error colours are fixed. One combination, light medium blue, returns a
 * hand-set palette instead.
 */
#include "util/theme/ColorSchemes.h"

#include <array>

namespace exam {

namespace {

// An opaque colour from 0xRRGGBB.
QColor rgb(QRgb value)
{
    // The alpha byte is forced to opaque; for example, 0x123456 becomes 0xFF123456.
    return QColor(value | 0xFF000000u);
}

QColor tone(float hue, float saturation, float lightness)
{
    // QColor gives a hue of -1 for a grey, which is taken as 0 here. Callers scale saturation and
    // pass fixed lightness values, so both are clamped into 0–1.
    return QColor::fromHslF(hue < 0 ? 0 : hue, std::clamp(saturation, 0.0f, 1.0f), std::clamp(lightness, 0.0f, 1.0f));
}

// The eight tones one colour role needs in a scheme: the colour, its container, their "on" colours
// and the fixed tones.
struct Family
{
    QColor main, onMain, container, onContainer, fixed, fixedDim, onFixed, onFixedVariant;
};

// One colour family at the usual tones: the main colour, a light container
// in a light scheme (dark in a dark one) and the fixed tones, which are the
// same in both.
Family family(const QColor &main, bool dark)
{
    const float h = main.hslHueF();
    const float s = main.hslSaturationF();
    // In a light scheme, text on the main colour is near-black (0.10) when the main colour is
    // lighter than 0.6 and white otherwise; in a dark scheme it is 0.20.
    return Family{
        main,
        dark ? tone(h, s, 0.20f) : tone(h, s, main.lightnessF() > 0.6f ? 0.10f : 1.0f),
        dark ? tone(h, s, 0.30f) : tone(h, s, 0.90f),
        dark ? tone(h, s, 0.90f) : tone(h, s, 0.10f),
        tone(h, s, 0.90f),
        tone(h, s, 0.80f),
        tone(h, s, 0.10f),
        tone(h, s, 0.30f),
    };
}

struct PrimaryPair
{
    QColor light;
    QColor dark;
};

// Primaries by colour (rows) and contrast (low, medium, high).
const std::array<std::array<PrimaryPair, 3>, 6> &primaries()
{
    // Rows are indexed by the ThemeColor value and columns by the ThemeContrast value, so their
    // order must match those enums.
    static const std::array<std::array<PrimaryPair, 3>, 6> table{{
        {{{rgb(0x904A37), rgb(0xFFB5A0)}, {rgb(0x6D311F), rgb(0xFFBBA7)}, {rgb(0x431104), rgb(0xFFF9F8)}}}, // red
        {{{rgb(0x236A00), rgb(0x7FD85C)}, {rgb(0x0E3F00), rgb(0x99F276)}, {rgb(0x0A3400), rgb(0xC9FFAF)}}}, // green
        {{{rgb(0x415F91), rgb(0xAAC7FF)}, {rgb(0x2F2F2F), rgb(0xB5CAFF)}, {rgb(0x002050), rgb(0xFCFAFF)}}}, // blue
        {{{rgb(0x6D5E0F), rgb(0xDBC66E)}, {rgb(0x4F4200), rgb(0xE0CA72)}, {rgb(0x292200), rgb(0xFFFAF5)}}}, // yellow
        {{{rgb(0x7F4D7A), rgb(0xF0B3E7)}, {rgb(0x60325D), rgb(0xF5B7EB)}, {rgb(0x3B103A), rgb(0xFFF9FA)}}}, // pink
        {{{rgb(0x86521A), rgb(0xFEB877)}, {rgb(0x653800), rgb(0xFFBD81)}, {rgb(0x371C00), rgb(0xFFFAF8)}}}, // khaki
    }};
    return table;
}

} // namespace

QColor ColorSchemes::primaryOf(ThemeColor color, ThemeContrast contrast, bool dark)
{
    // at() throws std::out_of_range for a colour or contrast value beyond the table.
    const PrimaryPair &pair = primaries().at(std::size_t(color)).at(std::size_t(contrast));
    return dark ? pair.dark : pair.light;
}

ColorScheme ColorSchemes::scheme(ThemeColor color, ThemeContrast contrast, bool dark)
{
    // Only this one combination skips derivation; every other one is computed from the table's
    // primary.
    if (color == ThemeColor::blue && contrast == ThemeContrast::medium && !dark)
        return lightMediumBlue();
    return derive(primaryOf(color, contrast, dark), dark);
}

ColorScheme ColorSchemes::derive(const QColor &primary, bool dark)
{
    const float h = primary.hslHueF();
    const float s = primary.hslSaturationF();
    // Secondary and tertiary use this fixed lightness whatever the primary's own lightness is.
    const float mainLightness = dark ? 0.80f : 0.40f;
    const Family p = family(primary, dark);
    const Family sec = family(tone(h, s * 0.35f, mainLightness), dark);
    // fmod wraps the shifted hue; for example, 0.9 + 1/6 = 1.067 becomes 0.067. A grey primary has
    // a saturation of 0, so its tertiary is grey too.
    const Family ter = family(tone(std::fmod((h < 0 ? 0 : h) + 1.0f / 6.0f, 1.0f), s * 0.6f, mainLightness), dark);
    // For example, a primary saturation of 0.5 gives surfaces 0.04 and variants 0.08.
    const float n = s * 0.08f; // neutral surfaces carry a trace of the hue
    const float nv = s * 0.16f;

    ColorScheme c;
    c.dark = dark;
    c.primary = p.main;
    c.onPrimary = p.onMain;
    c.primaryContainer = p.container;
    c.onPrimaryContainer = p.onContainer;
    c.primaryFixed = p.fixed;
    c.primaryFixedDim = p.fixedDim;
    c.onPrimaryFixed = p.onFixed;
    c.onPrimaryFixedVariant = p.onFixedVariant;
    c.secondary = sec.main;
    c.onSecondary = sec.onMain;
    c.secondaryContainer = sec.container;
    c.onSecondaryContainer = sec.onContainer;
    c.secondaryFixed = sec.fixed;
    c.secondaryFixedDim = sec.fixedDim;
    c.onSecondaryFixed = sec.onFixed;
    c.onSecondaryFixedVariant = sec.onFixedVariant;
    c.tertiary = ter.main;
    c.onTertiary = ter.onMain;
    c.tertiaryContainer = ter.container;
    c.onTertiaryContainer = ter.onContainer;
    c.tertiaryFixed = ter.fixed;
    c.tertiaryFixedDim = ter.fixedDim;
    c.onTertiaryFixed = ter.onFixed;
    c.onTertiaryFixedVariant = ter.onFixedVariant;
    if (dark) {
        c.error = rgb(0xFFB4AB);
        c.onError = rgb(0x690005);
        c.errorContainer = rgb(0x93000A);
        c.onErrorContainer = rgb(0xFFDAD6);
    } else {
        c.error = rgb(0xBA1A1A);
        c.onError = rgb(0xFFFFFF);
        c.errorContainer = rgb(0xFFDAD6);
        c.onErrorContainer = rgb(0x410002);
    }
    // Each surface role takes its light-scheme and dark-scheme lightness; the light value comes
    // first.
    const auto surface = [&](float light, float darkTone) { return tone(h, n, dark ? darkTone : light); };
    c.surface = surface(0.98f, 0.06f);
    c.onSurface = surface(0.10f, 0.90f);
    c.surfaceDim = surface(0.87f, 0.06f);
    c.surfaceBright = surface(0.98f, 0.24f);
    c.surfaceContainerLowest = surface(1.0f, 0.04f);
    c.surfaceContainerLow = surface(0.96f, 0.10f);
    c.surfaceContainer = surface(0.94f, 0.12f);
    c.surfaceContainerHigh = surface(0.92f, 0.17f);
    c.surfaceContainerHighest = surface(0.90f, 0.22f);
    c.onSurfaceVariant = tone(h, nv, dark ? 0.80f : 0.30f);
    c.outline = tone(h, nv, dark ? 0.60f : 0.50f);
    c.outlineVariant = tone(h, nv, dark ? 0.30f : 0.80f);
    c.shadow = rgb(0x000000);
    c.scrim = rgb(0x000000);
    // The inverse surface and its text swap the usual light and dark lightness values.
    c.inverseSurface = surface(0.20f, 0.90f);
    c.onInverseSurface = surface(0.95f, 0.20f);
    c.inversePrimary = tone(h, s, dark ? 0.40f : 0.80f);
    // The tint is the unmodified primary, even in a dark scheme.
    c.surfaceTint = primary;
    return c;
}

ColorScheme ColorSchemes::lightMediumBlue()
{
    // A role added to ColorScheme needs a value both here and in derive().
    ColorScheme c;
    c.dark = false;
    c.primary = rgb(0x2F2F2F);
    c.onPrimary = rgb(0xFFFFFF);
    c.primaryContainer = rgb(0xE6E6E6);
    c.onPrimaryContainer = rgb(0x1C1B1C);
    c.primaryFixed = rgb(0x2F2F2F);
    c.primaryFixedDim = rgb(0x262626);
    c.onPrimaryFixed = rgb(0xFFFFFF);
    c.onPrimaryFixedVariant = rgb(0xFFFFFF);
    c.secondary = rgb(0x0B1A3F);
    c.onSecondary = rgb(0xFFFFFF);
    c.secondaryContainer = rgb(0xE8ECF7);
    c.onSecondaryContainer = rgb(0x0B1A3F);
    c.secondaryFixed = rgb(0x0B1A3F);
    c.secondaryFixedDim = rgb(0x091433);
    c.onSecondaryFixed = rgb(0xFFFFFF);
    c.onSecondaryFixedVariant = rgb(0xFFFFFF);
    c.tertiary = rgb(0xC07A3D);
    c.onTertiary = rgb(0xFFFFFF);
    c.tertiaryContainer = rgb(0xFFE8D2);
    c.onTertiaryContainer = rgb(0x5E3A16);
    c.tertiaryFixed = rgb(0xC07A3D);
    c.tertiaryFixedDim = rgb(0xA96631);
    c.onTertiaryFixed = rgb(0xFFFFFF);
    c.onTertiaryFixedVariant = rgb(0xFFFFFF);
    c.error = rgb(0xB3261E);
    c.onError = rgb(0xFFFFFF);
    c.errorContainer = rgb(0xF9DEDC);
    c.onErrorContainer = rgb(0x410E0B);
    c.surface = rgb(0xF7F7F7);
    c.onSurface = rgb(0x1C1B1C);
    c.surfaceDim = rgb(0xDCDCDC);
    c.surfaceBright = rgb(0xFDFDFD);
    c.surfaceContainerLowest = rgb(0xFFFFFF);
    c.surfaceContainerLow = rgb(0xF4F4F4);
    c.surfaceContainer = rgb(0xEEEEEE);
    c.surfaceContainerHigh = rgb(0xE9E9E9);
    c.surfaceContainerHighest = rgb(0xE3E3E3);
    c.onSurfaceVariant = rgb(0x5A5E62);
    c.outline = rgb(0x787B7E);
    c.outlineVariant = rgb(0xCACCCE);
    c.shadow = rgb(0x000000);
    c.scrim = rgb(0x000000);
    c.inverseSurface = rgb(0x313030);
    c.inversePrimary = rgb(0xBFC3CC);
    // Not in this palette; the usual light text on the inverse surface.
    c.onInverseSurface = rgb(0xF4F0EF);
    c.surfaceTint = rgb(0x2F2F2F);
    return c;
}

} // namespace exam
