#pragma once

#include "core/localization/QtTranslations.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace exam {

// The translation layer: one JSON table per locale in "localization/langs"
// (fa-IR.json, en-US.json). Named arguments are written {name}. A key that
// the table lacks shows as the key itself and is logged as a warning.
class Translator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY localeChanged)
public:
    static inline const QString startLocale = QStringLiteral("fa_IR");
    static inline const QString savedLocaleKey = QStringLiteral("locale");

    static Translator &instance();
    static Translator *create(QQmlEngine *, QJSEngine *);
    static QStringList supportedLocales();

    // Reads the saved locale (or takes the start locale) and loads its table
    // and Qt's own catalogue for it.
    bool initialise(const QString &tablesDir = {});
    bool setLocale(const QString &locale);

    QString locale() const { return _locale; }
    bool rightToLeft() const;
    QString tablesDir() const { return _tablesDir; }
    // The file of Qt's own texts in the current language; empty when Qt
    // speaks English.
    QString qtCatalogue() const { return _qtTexts.installedFile(); }

    // A number argument is written in the locale's digits (number()).
    Q_INVOKABLE QString t(const QString &key, const QVariantMap &arguments = {}) const;

    // Numbers as the interface's language writes them: Persian digits (and
    // decimal separator) in Persian, no group separators.
    Q_INVOKABLE QString number(double value, int decimals = 0) const;
    // A percentage already in percent units, with the language's percent
    // sign ("۶۲٪" in Persian).
    Q_INVOKABLE QString percent(double value, int decimals = 0) const;
    // A text composed of ASCII digits (a time "05:09", a count "3/4") with
    // its digits and percent signs written as the language writes them;
    // everything else is left as it is.
    Q_INVOKABLE QString digits(const QString &text) const;

    // Where the tables are: localization/langs in the program's folder
    // (ProgramFolder).
    static QString defaultTablesDir();

signals:
    void localeChanged();

private:
    explicit Translator(QObject *parent = nullptr);
    bool load(const QString &locale);

    QLocale numberLocale() const;

    QString _tablesDir;
    QString _locale;
    QHash<QString, QString> _texts;
    QtTranslations _qtTexts;
};

} // namespace exam
