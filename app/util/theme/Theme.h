#pragma once

#include "core/providers/ProviderContainer.h"
#include "util/theme/ColorScheme.h"
#include "util/theme/FeatureColor.h"
#include "util/theme/ThemeShapes.h"
#include "util/theme/ThemeState.h"
#include "util/theme/Typography.h"

#include <QObject>

namespace exam {

// What every screen takes its look from: the scheme in use (chosen by the
// theme state; always light), the status colours, the shapes, the text sizes
// and the font family. QML: Theme.colors.primary, Theme.shapes.buttonHeight,
// Theme.typography.bodyMedium, Theme.fontFamily.
class Theme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(exam::ColorScheme colors READ colors NOTIFY colorsChanged)
    Q_PROPERTY(exam::FeatureColor featureColors READ featureColors CONSTANT)
    Q_PROPERTY(exam::ThemeShapes shapes READ shapes CONSTANT)
    Q_PROPERTY(exam::Typography typography READ typography CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString fallbackFontFamily READ fallbackFontFamily CONSTANT)
    Q_PROPERTY(QString textFontFamily READ textFontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)
    Q_PROPERTY(QString latinDigitsFontFamily READ latinDigitsFontFamily CONSTANT)
    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY colorsChanged)
public:
    // The QML singleton: follows themeProviderProvider of the application's
    // container; without a container it uses the default theme state.
    explicit Theme(QObject *parent = nullptr);
    // Follows the theme notifier through `listenToTheme`, keeping it alive as
    // long as the theme exists; without one it uses the default theme state.
    explicit Theme(const Listen &listenToTheme, QObject *parent = nullptr);

    // The scheme for a theme state: light, whatever the state's mode.
    static ColorScheme schemeFor(const ThemeState &state);

    ColorScheme colors() const { return _colors; }
    FeatureColor featureColors() const { return {}; }
    ThemeShapes shapes() const { return {}; }
    Typography typography() const { return {}; }
    QString fontFamily() const;
    QString fallbackFontFamily() const;
    // The family of every text style (body, display, labels, buttons).
    QString textFontFamily() const;
    // The icon font: an icon is its name drawn in it (ligatures).
    QString iconFontFamily() const;
    // A Persian family that keeps Latin digits as they are, for texts that
    // hold file names or addresses (the text family draws every digit in
    // Persian, which would change "vcruntime140.dll").
    QString latinDigitsFontFamily() const;
    // Outline variant at alpha 50 of 255.
    QColor dividerColor() const;

signals:
    void colorsChanged();

private:
    void refresh();

    ProviderSubscription _subscription;
    ColorScheme _colors;
};

} // namespace exam
