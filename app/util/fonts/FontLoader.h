#pragma once

#include <QString>
#include <QStringList>

namespace exam {

// Registers the fonts the client ships with the font database: Vazirmatn
// (with its Persian-digits face "Vazirmatn FD"), the Arabic-script faces of
// "Baloo Bhaijaan 2", the family of every text style, and the icon font
// ("Material Icons"). All of them sit in "fonts" in the program's folder;
// Noto Sans Arabic, a system font, stands in for glyphs they lack.
class FontLoader
{
public:
    static inline const QString persianDigitsFamily = QStringLiteral("Vazirmatn FD");
    static inline const QString family = QStringLiteral("Vazirmatn");
    static inline const QString textFamily = QStringLiteral("Baloo Bhaijaan 2");
    static inline const QString iconFamily = QStringLiteral("Material Icons");
    static inline const QString fallbackFamily = QStringLiteral("Noto Sans Arabic");
    // The icon font's file (from the Debian package
    // fonts-material-design-icons-iconfont, copied by the build).
    static inline const QString iconFontFile = QStringLiteral("MaterialIcons-Regular.ttf");

    // Loads every shipped font file once per process; returns the families
    // now available from them (a missing or unreadable file is logged).
    // Sets the fallbacks of the shipped families and, on Windows, makes the
    // text style's family the application's default font. Call after the
    // QGuiApplication exists.
    static QStringList loadApplicationFonts();

    // Loads every shipped font file from the folder, each time it is called;
    // returns the families registered from them and adds the files that are
    // missing or could not be loaded to failed.
    static QStringList loadFonts(const QString &folder, QStringList *failed = nullptr);

    // The folder the fonts are loaded from: "fonts" in the program's folder
    // (ProgramFolder).
    static QString fontsDirectory();

    // Every file loadFonts() loads, by its name in the fonts folder.
    static QStringList shippedFiles();
};

} // namespace exam
