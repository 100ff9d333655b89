#pragma once

#include <QString>
#include <QStringList>

namespace exam {

// Registers the fonts the client ships (Vazirmatn, with its Persian-digits
// face "Vazirmatn FD") with the font database. Noto Sans Arabic, a system
// font, stands in for glyphs the shipped fonts lack.
class FontLoader
{
public:
    static inline const QString persianDigitsFamily = QStringLiteral("Vazirmatn FD");
    static inline const QString family = QStringLiteral("Vazirmatn");
    static inline const QString fallbackFamily = QStringLiteral("Noto Sans Arabic");

    // Loads every font file of the fonts folder once per process; returns
    // the families now available from it (empty when no folder was found,
    // which is logged). Call after the QGuiApplication exists.
    static QStringList loadApplicationFonts();

    // The folder the fonts are loaded from: "fonts" beside the program, else
    // the build tree's, else the npm package in the source tree.
    static QString fontsDirectory();
};

} // namespace exam
