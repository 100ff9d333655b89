#pragma once

#include <QString>
#include <QStringList>

namespace exam {

// Registers the fonts the client ships with the font database: Vazirmatn
// (with its Persian-digits face "Vazirmatn FD") and the Arabic-script faces
// of "Baloo Bhaijaan 2", the family of every text style. The icon font
// ("Material Icons") comes from the system; Noto Sans Arabic, a system font,
// stands in for glyphs the shipped fonts lack.
class FontLoader
{
public:
    static inline const QString persianDigitsFamily = QStringLiteral("Vazirmatn FD");
    static inline const QString family = QStringLiteral("Vazirmatn");
    static inline const QString textFamily = QStringLiteral("Baloo Bhaijaan 2");
    static inline const QString iconFamily = QStringLiteral("Material Icons");
    static inline const QString fallbackFamily = QStringLiteral("Noto Sans Arabic");
    // Where the Debian package fonts-material-design-icons-iconfont puts it.
    static inline const QString iconFontPath = QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

    // Loads every shipped font file and the icon font once per process;
    // returns the families now available from them (a missing file is
    // logged). Call after the QGuiApplication exists.
    static QStringList loadApplicationFonts();

    // The folder the fonts are loaded from: "fonts" beside the program, else
    // the build tree's, else the npm packages in the source tree.
    static QString fontsDirectory();
};

} // namespace exam
