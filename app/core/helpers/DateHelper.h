#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>

namespace exam {

// Server dates as the clock reads them, and as Persian-calendar texts.
class DateHelper
{
public:
    // Where the time-zone offset comes from. The server time service installs
    // its own offset when it re-bases the clock; until then it is the
    // device's current offset (positive east of UTC).
    using OffsetSource = std::function<std::chrono::seconds()>;
    static void setOffsetSource(OffsetSource source);
    static std::chrono::seconds deviceOffset();

    // A UTC date-time shifted by the clock's offset and still marked UTC, so
    // that its fields read as wall-clock time, as the clock's own reading
    // does. Any other date-time comes back unchanged.
    static QDateTime toLocalTime(const QDateTime &dateTime);

    // "۲۵ مهر  ۱۴۰۳|14:05": Persian-calendar day (two Persian digits), month
    // name, two blanks, year in Persian digits, then the ASCII time.
    static QString toDateHH_MM(const QDateTime &dateTime);

    // ASCII digits written as Persian digits (U+06F0..U+06F9).
    static QString toPersianDigits(const QString &text);
};

} // namespace exam
