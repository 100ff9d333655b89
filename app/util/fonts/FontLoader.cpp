#include "util/fonts/FontLoader.h"

#include "core/helpers/ProgramFolder.h"
#include "core/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// On Windows the font database takes the file's bytes, not its path: given a
// path, Qt's FreeType engine (the client's there, for the WOFF files) opens
// it through the 8-bit code page, which cannot name a folder in Persian
// letters. QFile opens any path. Elsewhere paths are UTF-8 and the database
// takes the path, so FreeType maps the file and reads only the tables and
// glyphs drawn, where the bytes (about 1 MB) would stay on the heap for the
// run.
int addFontFile(const QString &path)
{
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logger().warning(u"Could not read font file"_s, path + u": "_s + file.errorString());
        return -1;
    }
    return QFontDatabase::addApplicationFontFromData(file.readAll());
#else
    return QFontDatabase::addApplicationFont(path);
#endif
}

QStringList addFont(const QString &path)
{
    const int id = addFontFile(path);
    if (id < 0) {
        logger().warning(u"Could not load font"_s, path);
        return {};
    }
    return QFontDatabase::applicationFontFamilies(id);
}

} // namespace

QStringList FontLoader::shippedFiles()
{
    // Baloo Bhaijaan 2 comes split by script, each part with the family's
    // name; the font database keeps one face per family and style, so only
    // the Arabic part is loaded and Latin text falls back to Vazirmatn.
    return {
        u"Vazirmatn-Regular.ttf"_s,
        u"Vazirmatn-Bold.ttf"_s,
        u"Vazirmatn-FD-Regular.ttf"_s,
        u"Vazirmatn-FD-Bold.ttf"_s,
        u"baloo-bhaijaan-2-arabic-400-normal.woff"_s,
        u"baloo-bhaijaan-2-arabic-700-normal.woff"_s,
        iconFontFile,
    };
}

QString FontLoader::fontsDirectory()
{
    return ProgramFolder::filePath(u"fonts"_s);
}

QStringList FontLoader::loadFonts(const QString &folder, QStringList *failed)
{
    QSet<QString> families;
    const QDir dir(folder);
    for (const QString &file : shippedFiles()) {
        const QString path = dir.filePath(file);
        QStringList added;
        if (QFile::exists(path))
            added = addFont(path);
        else if (file == iconFontFile)
            // Without it every icon shows as its name in letters.
            logger().error(u"Icon font missing"_s, path);
        else
            logger().warning(u"Font file not found"_s, path);
        if (added.isEmpty() && failed)
            failed->append(file);
        for (const QString &name : added)
            families.insert(name);
    }
    QStringList loaded = families.values();
    loaded.sort();
    return loaded;
}

QStringList FontLoader::loadApplicationFonts()
{
    static QStringList loaded;
    static bool done = false;
    if (done)
        return loaded;
    done = true;

    loaded = loadFonts(fontsDirectory());
    logger().info(u"Fonts loaded: %1"_s.arg(loaded.join(u", "_s)));
    // Glyphs missing from the shipped faces: the text family's Latin letters
    // and all its digits (its copies have none) from Vazirmatn, which draws
    // ASCII digits Latin and Persian digits Persian, as the text has them;
    // the rest from Noto.
    QFont::insertSubstitutions(textFamily, {family, fallbackFamily});
    QFont::insertSubstitution(persianDigitsFamily, fallbackFamily);
    QFont::insertSubstitution(family, fallbackFamily);
#ifdef Q_OS_WIN
    // Text given no family (and a control's text laid out before it joins
    // the window, whose font is the text style) is drawn in the
    // application's default font, the system's. Under Wine that is
    // "MS Shell Dlg", for which Qt's FreeType database has no family: Qt
    // takes the first family the database lists, and for the glyphs that
    // one lacks tries every system font in the database's order, the shipped
    // Vazirmatn among the last (for digits and punctuation, beyond the 255
    // fonts Qt tries at most). The text style's family, with the
    // substitutions above, replaces the default's; its size stays. On Linux
    // the desktop's font stays the default: fontconfig finds each glyph a
    // face by what the faces cover, the shipped ones included.
    QFont defaultFont = QGuiApplication::font();
    defaultFont.setFamilies({textFamily});
    QGuiApplication::setFont(defaultFont);
#endif
    return loaded;
}

} // namespace exam
