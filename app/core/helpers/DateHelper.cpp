/*
 * Converts server UTC times to wall-clock fields using a replaceable offset source, then formats
 * them as Persian-calendar texts with Persian digits. The offset source is one function-local
 * static shared by all callers, so setOffsetSource affects every later conversion.
 */
#include "core/helpers/DateHelper.h"

#include <QCalendar>

#include <array>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

DateHelper::OffsetSource &offsetSource()
{
    static DateHelper::OffsetSource source = &DateHelper::deviceOffset;
    return source;
}

// Months of the Persian calendar as this client writes them; months 8 and 9
// deliberately without the madda.
const std::array<QString, 12> &monthNames()
{
    static const std::array<QString, 12> names{
        u"فروردین"_s, u"اردیبهشت"_s, u"خرداد"_s, u"تیر"_s, u"مرداد"_s, u"شهریور"_s,
        u"مهر"_s,     u"ابان"_s,     u"اذر"_s,   u"دی"_s,  u"بهمن"_s,  u"اسفند"_s,
    };
    return names;
}

QString twoDigits(int value)
{
    return u"%1"_s.arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

void DateHelper::setOffsetSource(OffsetSource source)
{
    // Calling an empty std::function throws, so an empty source falls back to the device's offset.
    offsetSource() = source ? std::move(source) : OffsetSource(&DateHelper::deviceOffset);
}

std::chrono::seconds DateHelper::deviceOffset()
{
    return std::chrono::seconds(QDateTime::currentDateTime().offsetFromUtc());
}

QDateTime DateHelper::toLocalTime(const QDateTime &dateTime)
{
    // Only UTC times are shifted. For example, 10:00 UTC with an offset of 12600 s becomes 13:30,
    // and the result is still tagged UTC.
    if (dateTime.timeSpec() != Qt::UTC)
        return dateTime;
    return dateTime.addSecs(offsetSource()().count());
}

QString DateHelper::toDateHH_MM(const QDateTime &dateTime)
{
    const QDateTime local = toLocalTime(dateTime);
    const QCalendar::YearMonthDay persian = QCalendar(QCalendar::System::Jalali).partsFromDate(local.date());
    // An invalid date returns an empty text before the month index could go out of range.
    if (!persian.isValid())
        return {};
    return toPersianDigits(twoDigits(persian.day)) + u' ' + monthNames().at(persian.month - 1) + u"  "_s
           + toPersianDigits(QString::number(persian.year)) + u'|' + twoDigits(local.time().hour()) + u':'
           + twoDigits(local.time().minute());
}

QString DateHelper::toPersianDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= u'0' && c <= u'9')
            c = QChar(0x06F0 + (c.unicode() - u'0'));
    }
    return out;
}

} // namespace exam
