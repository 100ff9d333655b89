#include "util/fonts/FontLoader.h"

#include "core/logging/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

QStringList candidateDirectories()
{
    QStringList dirs{QCoreApplication::applicationDirPath() + u"/fonts"_s};
#ifdef EXAM_FONTS_BUILD_DIR
    dirs.append(QStringLiteral(EXAM_FONTS_BUILD_DIR));
#endif
#ifdef EXAM_SOURCE_DIR
    const QString packages = QStringLiteral(EXAM_SOURCE_DIR) + u"/tools/fonts/node_modules"_s;
    dirs.append(packages + u"/vazirmatn/fonts/ttf"_s);
    dirs.append(packages + u"/vazirmatn/misc/Farsi-Digits/fonts/ttf"_s);
    dirs.append(packages + u"/@fontsource/baloo-bhaijaan-2/files"_s);
#endif
    return dirs;
}

// Baloo Bhaijaan 2 comes split by script, each part with the family's name;
// the font database keeps one face per family and style, so only the Arabic
// part is loaded and Latin text falls back to Vazirmatn.
const QStringList shippedFiles{
    u"Vazirmatn-Regular.ttf"_s,
    u"Vazirmatn-Bold.ttf"_s,
    u"Vazirmatn-FD-Regular.ttf"_s,
    u"Vazirmatn-FD-Bold.ttf"_s,
    u"baloo-bhaijaan-2-arabic-400-normal.woff"_s,
    u"baloo-bhaijaan-2-arabic-700-normal.woff"_s,
};

QStringList addFont(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        logger().warning(u"Could not load font"_s, path);
        return {};
    }
    return QFontDatabase::applicationFontFamilies(id);
}

} // namespace

QString FontLoader::fontsDirectory()
{
    for (const QString &dir : candidateDirectories()) {
        if (QFileInfo::exists(dir + u'/' + shippedFiles.first()))
            return dir;
    }
    return {};
}

QStringList FontLoader::loadApplicationFonts()
{
    static QStringList loaded;
    static bool done = false;
    if (done)
        return loaded;
    done = true;

    // Each shipped file is looked up in the candidate folders in order; the
    // source tree keeps the faces in separate folders.
    QSet<QString> families;
    for (const QString &file : shippedFiles) {
        QString path;
        for (const QString &dir : candidateDirectories()) {
            if (QFileInfo::exists(dir + u'/' + file)) {
                path = dir + u'/' + file;
                break;
            }
        }
        if (path.isEmpty()) {
            logger().warning(u"Font file not found"_s, file);
            continue;
        }
        for (const QString &name : addFont(path))
            families.insert(name);
    }
    if (QFileInfo::exists(iconFontPath)) {
        for (const QString &name : addFont(iconFontPath))
            families.insert(name);
    } else {
        // Without it every icon shows as its name in letters.
        logger().error(u"Icon font missing: install the Debian package fonts-material-design-icons-iconfont"_s,
                       iconFontPath);
    }
    loaded = families.values();
    loaded.sort();
    // Glyphs missing from the shipped faces: Latin letters and digits of the
    // text family from Vazirmatn (digits drawn Persian), the rest from Noto.
    QFont::insertSubstitutions(textFamily, {persianDigitsFamily, fallbackFamily});
    QFont::insertSubstitution(persianDigitsFamily, fallbackFamily);
    QFont::insertSubstitution(family, fallbackFamily);
    return loaded;
}

} // namespace exam
