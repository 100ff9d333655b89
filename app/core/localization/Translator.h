#pragma once

#include <QHash>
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

    // Reads the saved locale (or takes the start locale) and loads its table.
    bool initialise(const QString &tablesDir = {});
    bool setLocale(const QString &locale);

    QString locale() const { return _locale; }
    bool rightToLeft() const;
    QString tablesDir() const { return _tablesDir; }

    Q_INVOKABLE QString t(const QString &key, const QVariantMap &arguments = {}) const;

    // Where the tables are: localization/langs in the program's folder
    // (ProgramFolder).
    static QString defaultTablesDir();

signals:
    void localeChanged();

private:
    explicit Translator(QObject *parent = nullptr);
    bool load(const QString &locale);

    QString _tablesDir;
    QString _locale;
    QHash<QString, QString> _texts;
};

} // namespace exam
