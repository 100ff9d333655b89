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
    const QString package = QStringLiteral(EXAM_SOURCE_DIR) + u"/tools/fonts/node_modules/vazirmatn"_s;
    dirs.append(package + u"/fonts/ttf"_s);
    dirs.append(package + u"/misc/Farsi-Digits/fonts/ttf"_s);
#endif
    return dirs;
}

const QStringList shippedFiles{
    u"Vazirmatn-Regular.ttf"_s,
    u"Vazirmatn-Bold.ttf"_s,
    u"Vazirmatn-FD-Regular.ttf"_s,
    u"Vazirmatn-FD-Bold.ttf"_s,
};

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
    // source tree keeps the two faces in separate folders.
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
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            logger().warning(u"Could not load font"_s, path);
            continue;
        }
        for (const QString &name : QFontDatabase::applicationFontFamilies(id))
            families.insert(name);
    }
    loaded = families.values();
    loaded.sort();
    // Glyphs missing from the shipped faces come from Noto Sans Arabic.
    QFont::insertSubstitution(persianDigitsFamily, fallbackFamily);
    QFont::insertSubstitution(family, fallbackFamily);
    return loaded;
}

} // namespace exam
