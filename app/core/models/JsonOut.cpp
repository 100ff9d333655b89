/*
 * Implements the text helpers of jsonout: dates as fixed-format ISO text, removal of null members,
 * and record descriptions built from ordered JSON members.
 */
#include "core/models/JsonOut.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace exam::jsonout {

QString dateText(const QDateTime &date)
{
    const QString text = date.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    // Any time spec other than UTC gets no suffix, including a time with an offset, so that offset
    // does not appear in the text.
    return date.timeSpec() == Qt::UTC ? text + u'Z' : text;
}

json::OrderedJson presentOnly(const json::OrderedJson &object)
{
    json::OrderedJson present = json::OrderedJson::object();
    for (const auto &[key, member] : object.members()) {
        if (!member.isNull())
            present.insert(key, member);
    }
    return present;
}

QString recordText(const QString &name, const json::OrderedJson &fields)
{
    QStringList parts;
    for (const auto &[key, member] : fields.members()) {
        // Strings are shown unquoted, while numbers, booleans, objects and arrays appear as their
        // compact JSON text.
        const QString text = member.isString() ? member.toString() : QString::fromUtf8(member.toJson());
        parts.append(key + u": "_s + text);
    }
    return name + u'(' + parts.join(u", "_s) + u')';
}

QString textOrNull(const std::optional<QString> &value)
{
    return value ? *value : u"null"_s;
}

QString numberOrNull(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : u"null"_s;
}

} // namespace exam::jsonout
