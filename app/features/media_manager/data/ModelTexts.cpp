#include "features/media_manager/data/ModelTexts.h"

#include "core/localization/Translator.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace exam {

QString ModelTexts::fileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + u" B"_s;
    if (bytes < 1'048'576)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + u" KB"_s;
    if (bytes < 1'073'741'824)
        return QString::number(double(bytes) / 1'048'576.0, 'f', 1) + u" MB"_s;
    return QString::number(double(bytes) / 1'073'741'824.0, 'f', 1) + u" GB"_s;
}

QString ModelTexts::forPeople(const QString &text)
{
    const QString locale = Translator::instance().locale();
    if (locale.isEmpty())
        return text;
    const QString zero = QLocale(locale).zeroDigit();
    if (zero.size() != 1 || zero.at(0) == u'0')
        return text;
    QString out = text;
    for (QChar &c : out)
        if (c >= u'0' && c <= u'9')
            c = QChar(zero.at(0).unicode() + (c.unicode() - u'0'));
    return out;
}

QString ModelTexts::t(const QString &key, const QVariantList &arguments)
{
    QVariantMap map;
    for (int i = 0; i < arguments.size(); ++i)
        map.insert(QString::number(i), arguments.at(i));
    return Translator::instance().t(key, map);
}

} // namespace exam
