#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace exam {

// Qt's own texts (a file dialog's buttons and filters, a dialog's standard
// buttons) in the interface's language: Qt's catalogue for the locale, from
// "translations" in the program's folder (where the Windows package carries
// it), else from Qt's own translations folder (Debian's
// qt6-translations-l10n).
class QtTranslations
{
public:
    // Installs the catalogue of `locale` ("fa_IR") in place of the one
    // installed before; false for English, which needs none, and when there
    // is none for it (logged).
    bool install(const QString &locale);

    // The catalogue installed now; empty when none is.
    QString installedFile() const { return _installed ? _installed->filePath() : QString(); }

    // Where catalogues are looked for, in order.
    static QStringList folders();

private:
    std::unique_ptr<QTranslator> _installed;
};

} // namespace exam
