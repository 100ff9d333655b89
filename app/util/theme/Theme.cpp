/*
 * Builds the theme object QML reads. It subscribes to the theme provider of the current provider
 * container, rebuilds the colour scheme on each notification, and emits colorsChanged only when
 * the scheme differs. Font families come from the font loader.
 */
#include "util/theme/Theme.h"

#include "util/fonts/FontLoader.h"
#include "util/theme/ColorSchemes.h"
#include "util/theme/ThemeProvider.h"

namespace exam {

namespace {

// QML makes the singleton: this is where it reads the application's container.
Listen applicationTheme()
{
    ProviderContainer *container = ProviderContainer::current();
    // With no current container the listener is empty, so the theme keeps the default state.
    return container ? listener(*container, themeProviderProvider) : Listen();
}

} // namespace

Theme::Theme(QObject *parent)
    : Theme(applicationTheme(), parent)
{
}

Theme::Theme(const Listen &listenToTheme, QObject *parent)
    : QObject(parent)
{
    // An empty listener leaves the subscription inactive, so refresh reads ThemeState{} instead.
    if (listenToTheme)
        _subscription = listenToTheme([this] { refresh(); });
    refresh();
}

void Theme::refresh()
{
    const ThemeState state = _subscription.isActive() ? _subscription.get<ThemeProvider>()->state() : ThemeState{};
    ColorScheme next = schemeFor(state);
    // Equal schemes emit nothing, so QML does not re-read colors or dividerColor after a
    // notification that changes no colour.
    if (next == _colors)
        return;
    _colors = next;
    emit colorsChanged();
}

ColorScheme Theme::schemeFor(const ThemeState &state)
{
    // dark is always false, so themeType never affects the result.
    return ColorSchemes::scheme(state.themeColor, state.themeContrast, false);
}

QString Theme::fontFamily() const
{
    // The Persian-digits face stands in for the product's own "FaNum" font.
    return FontLoader::persianDigitsFamily;
}

QString Theme::fallbackFontFamily() const
{
    return FontLoader::fallbackFamily;
}

QString Theme::textFontFamily() const
{
    return FontLoader::textFamily;
}

QString Theme::iconFontFamily() const
{
    return FontLoader::iconFamily;
}

QString Theme::latinDigitsFontFamily() const
{
    return FontLoader::family;
}

QColor Theme::dividerColor() const
{
    QColor color = _colors.outlineVariant;
    color.setAlpha(50);
    return color;
}

} // namespace exam
