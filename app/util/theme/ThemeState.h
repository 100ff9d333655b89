/*
 * Holds one theme choice as a value gadget whose fields QML reads. Its defaults are the choice
 * Theme uses when no provider is reachable, and equality compares all five fields.
 */
#pragma once

#include "util/theme/FontFamily.h"
#include "util/theme/FontSize.h"
#include "util/theme/ThemeColor.h"
#include "util/theme/ThemeContrast.h"
#include "util/theme/ThemeMode.h"

#include <QObject>

namespace exam {

// The theme choice. This client always uses medium contrast, blue, light.
struct ThemeState
{
    Q_GADGET
    Q_PROPERTY(exam::ThemeMode themeType MEMBER themeType CONSTANT)
    Q_PROPERTY(exam::ThemeContrast themeContrast MEMBER themeContrast CONSTANT)
    Q_PROPERTY(exam::ThemeColor themeColor MEMBER themeColor CONSTANT)
    Q_PROPERTY(exam::FontSize fontSize MEMBER fontSize CONSTANT)
    Q_PROPERTY(exam::FontFamily fontFamily MEMBER fontFamily CONSTANT)

public:
    // Theme::schemeFor ignores this field and always builds a light scheme.
    ThemeMode themeType = ThemeMode::light;
    ThemeContrast themeContrast = ThemeContrast::medium;
    ThemeColor themeColor = ThemeColor::blue;
    FontSize fontSize = FontSize::medium;
    // Theme's font families come from the font loader, not from this field.
    FontFamily fontFamily = FontFamily::iranSans;

    bool operator==(const ThemeState &) const = default;
};

} // namespace exam
