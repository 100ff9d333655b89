/*
 * Holds the interface texts for one locale at a time, read from one JSON table per locale, and
 * writes numbers in that locale's digits. initialise() picks the saved or start locale and goes
 * through setLocale(), which loads the table first. Only after a successful load does it switch
 * _locale, QLocale's default and Qt's own catalogue, so a failed load leaves the previous language
 * in place. t() looks keys up in the flattened table and fills {name} placeholders, passing
 * numeric arguments through number().
 */
#include "core/localization/Translator.h"

#include "core/helpers/ProgramFolder.h"
#include "core/logging/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Nested objects are reached with dotted keys ("auth.title").
void flatten(const QJsonObject &object, const QString &prefix, QHash<QString, QString> &out)
{
    // Each level adds a dot, so {"auth":{"title":"x"}} stores "auth.title" → "x"; a value that is
    // not an object is stored as its QVariant's string form.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix.isEmpty() ? it.key() : prefix + QLatin1Char('.') + it.key();
        if (it->isObject())
            flatten(it->toObject(), key, out);
        else
            out.insert(key, it->toVariant().toString());
    }
}

// Numbers (a count, seconds) in the locale's digits; any other argument, a
// name or a server's text, exactly as given.
QString argumentText(const Translator &translator, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return translator.number(value.toDouble());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // A whole double gets no decimals and any other gets one, so 3.0 → "3" and 2.5 → "2.5".
        return translator.number(number, number == std::trunc(number) ? 0 : 1);
    }
    default:
        return value.toString();
    }
}

QString fileNameOf(const QString &locale)
{
    // "fa_IR" → "fa-IR.json".
    return QString(locale).replace(QLatin1Char('_'), QLatin1Char('-')) + QStringLiteral(".json");
}

} // namespace

Translator::Translator(QObject *parent)
    : QObject(parent)
{
}

Translator &Translator::instance()
{
    // Created on the first call and never deleted here.
    static auto *translator = new Translator;
    return *translator;
}

Translator *Translator::create(QQmlEngine *, QJSEngine *)
{
    // Without CppOwnership, the QML engine could delete the singleton it is handed.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QStringList Translator::supportedLocales()
{
    return {QStringLiteral("fa_IR"), QStringLiteral("en_US")};
}

QString Translator::defaultTablesDir()
{
    return ProgramFolder::filePath(QStringLiteral("localization/langs"));
}

bool Translator::initialise(const QString &tablesDir)
{
    _tablesDir = tablesDir.isEmpty() ? defaultTablesDir() : tablesDir;
    QString locale = QSettings().value(savedLocaleKey).toString();
    // A locale that was never saved, or that is not supported, falls back to startLocale.
    if (!supportedLocales().contains(locale))
        locale = startLocale;
    return setLocale(locale);
}

bool Translator::setLocale(const QString &locale)
{
    if (!supportedLocales().contains(locale) || !load(locale))
        return false;
    _locale = locale;
    QLocale::setDefault(QLocale(locale));
    // Qt's translators need an application object; without one, only the table and QLocale's
    // default change.
    if (QCoreApplication::instance())
        _qtTexts.install(locale);
    emit localeChanged();
    return true;
}

bool Translator::load(const QString &locale)
{
    QFile file(QDir(_tablesDir).filePath(fileNameOf(locale)));
    if (!file.open(QIODevice::ReadOnly)) {
        logger().error(QStringLiteral("Cannot open the translation table %1").arg(file.fileName()));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        logger().error(QStringLiteral("The translation table %1 is not a JSON object").arg(file.fileName()),
                       error.errorString());
        return false;
    }
    QHash<QString, QString> texts;
    flatten(document.object(), {}, texts);
    logger().info(QStringLiteral("Translation table loaded"),
                  QStringLiteral("%1: %2 texts").arg(file.fileName()).arg(texts.size()));
    _texts = std::move(texts);
    return true;
}

bool Translator::rightToLeft() const
{
    return QLocale(_locale).textDirection() == Qt::RightToLeft;
}

QString Translator::t(const QString &key, const QVariantMap &arguments) const
{
    auto it = _texts.constFind(key);
    if (it == _texts.constEnd()) {
        logger().warning(QStringLiteral("Missing translation of \"%1\" in %2").arg(key, _locale));
        // The key itself stands in for the missing text.
        return key;
    }
    QString text = *it;
    // Every "{name}" occurrence of each argument is replaced; a placeholder with no argument stays
    // as written, and an argument with no placeholder is ignored.
    for (auto arg = arguments.begin(); arg != arguments.end(); ++arg)
        text.replace(QLatin1Char('{') + arg.key() + QLatin1Char('}'), argumentText(*this, arg.value()));
    return text;
}

QLocale Translator::numberLocale() const
{
    QLocale locale(_locale);
    // Drops group separators, so 12345 → "12345", not "12,345".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString Translator::number(double value, int decimals) const
{
    // Negative decimals are clamped to 0.
    return numberLocale().toString(value, 'f', std::max(0, decimals));
}

QString Translator::percent(double value, int decimals) const
{
    return number(value, decimals) + numberLocale().percent();
}

QString Translator::digits(const QString &text) const
{
    const QLocale locale = numberLocale();
    const QString zero = locale.zeroDigit();
    const QString percentSign = locale.percent();
    // Digits that are already ASCII and a "%" sign need no mapping.
    if (zero == u"0"_s && percentSign == u"%"_s)
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out += zero.size() == 1 ? QChar(zero.at(0).unicode() + (c.unicode() - u'0')) : QString(c);
        else if (c == u'%')
            out += percentSign;
        else
            out += c;
    }
    return out;
}

} // namespace exam
