/*
 * Keeps at most one Qt catalogue installed. Each install() first removes and destroys the previous
 * translator, then tries the folders in order and keeps the first translator that loads.
 */
#include "core/localization/QtTranslations.h"

#include "core/helpers/ProgramFolder.h"
#include "core/logging/Logger.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace exam {

QStringList QtTranslations::folders()
{
    return {ProgramFolder::filePath(u"translations"_s), QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool QtTranslations::install(const QString &locale)
{
    // This runs before the English check, so switching to English leaves no Qt catalogue
    // installed.
    if (_installed) {
        QCoreApplication::removeTranslator(_installed.get());
        _installed.reset();
    }
    // Qt's texts are written in English.
    if (QLocale(locale).language() == QLocale::English)
        return false;
    // "qt_<language>.qm" names the module catalogues (qtbase, qtdeclarative,
    // qtmultimedia) beside it, and loading it loads them.
    auto translator = std::make_unique<QTranslator>();
    for (const QString &folder : folders()) {
        // Looks for names built from "qt", "_" and the locale's languages, such as qt_fa.qm.
        if (translator->load(QLocale(locale), u"qt"_s, u"_"_s, folder)) {
            QCoreApplication::installTranslator(translator.get());
            _installed = std::move(translator);
            return true;
        }
    }
    // No folder had a catalogue, so the unused translator is dropped.
    logger().warning(
        u"Qt's own texts stay in English: no Qt catalogue for %1 in %2"_s.arg(locale, folders().join(u", "_s)));
    return false;
}

} // namespace exam
