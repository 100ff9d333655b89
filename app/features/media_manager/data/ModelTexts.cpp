/*
 * Formats byte counts and fetches translations with numbered arguments, both through the shared
 * Translator.
 */
#include "features/media_manager/data/ModelTexts.h"

#include "core/localization/Translator.h"

using namespace Qt::StringLiterals;

namespace exam {

QString ModelTexts::fileSize(qint64 bytes)
{
    const Translator &translator = Translator::instance();
    // The thresholds are powers of 1024: 1536 bytes gives "1.5 KB", and 1,048,575 bytes still
    // shows in KB.
    if (bytes < 1024)
        return translator.number(double(bytes)) + u" B"_s;
    if (bytes < 1'048'576)
        return translator.number(double(bytes) / 1024.0, 1) + u" KB"_s;
    if (bytes < 1'073'741'824)
        return translator.number(double(bytes) / 1'048'576.0, 1) + u" MB"_s;
    return translator.number(double(bytes) / 1'073'741'824.0, 1) + u" GB"_s;
}

QString ModelTexts::t(const QString &key, const QVariantList &arguments)
{
    QVariantMap map;
    // The list's positions become the keys "0", "1", …, matching {0}, {1} in the text.
    for (int i = 0; i < arguments.size(); ++i)
        map.insert(QString::number(i), arguments.at(i));
    return Translator::instance().t(key, map);
}

} // namespace exam
