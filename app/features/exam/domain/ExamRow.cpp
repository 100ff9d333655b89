#include "features/exam/domain/ExamRow.h"

#include "core/helpers/DateHelper.h"

#include <QCalendar>
#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

constexpr qint64 minuteMs = qint64(60) * 1000;
// The ring is drawn in whole degrees: finer changes would not move a pixel of
// it, so the clock need not wake for them.
constexpr qint64 ringSteps = 360;

// Year/month/day of the stored date's own calendar fields, in the Persian
// calendar, with Latin digits.
QString jalaliDay(const std::optional<QDateTime> &date)
{
    if (!date)
        return {};
    const QCalendar::YearMonthDay day = QCalendar(QCalendar::System::Jalali).partsFromDate(date->date());
    if (!day.isValid())
        return {};
    return u"%1/%2/%3"_s.arg(day.year).arg(day.month, 2, 10, QLatin1Char('0')).arg(day.day, 2, 10, QLatin1Char('0'));
}

QString persianDateTime(const std::optional<QDateTime> &date)
{
    return date ? DateHelper::toPersianDigits(DateHelper::toDateHH_MM(*date)) : QString();
}

// Whole seconds of the window and of what is still ahead, as
// windowShareAhead() counts them.
qint64 windowSeconds(const ExamWindow &window)
{
    return (*window.endMs - *window.startMs) / 1000;
}

qint64 secondsAhead(const ExamWindow &window, qint64 nowMs)
{
    return std::clamp<qint64>((*window.endMs - nowMs) / 1000, 0, windowSeconds(window));
}

// The share ahead in whole degrees, rounded up so the ring only empties at
// the end. Only for an active exam with a window of a second or more.
qint64 ringDegrees(const ExamWindow &window, qint64 nowMs)
{
    const qint64 total = windowSeconds(window);
    return (secondsAhead(window, nowMs) * ringSteps + total - 1) / total;
}

bool ringTurns(const ExamWindow &window, qint64 nowMs)
{
    return window.isActive(nowMs) && windowSeconds(window) > 0;
}

} // namespace

ExamRow ExamRow::of(const ExamModel &exam, int index, ExamRowKey key, const ExamWindow &window, qint64 nowMs)
{
    ExamRow row;
    row.examIndex = index;
    row.key = key;
    row.hasId = exam.id.has_value();
    row.title = exam.title.value_or(QString());
    row.description = exam.description.value_or(QString());
    row.hasDescription = !row.description.isEmpty();
    row.hasDuration = exam.duration.has_value();
    row.duration = int(exam.duration.value_or(0));
    row.questionCount = exam.questionDetails ? int(exam.questionDetails->size()) : -1;
    row.startMs = exam.startDate ? qreal(exam.startDate->toMSecsSinceEpoch()) : 0;
    row.startDay = jalaliDay(exam.startDate);
    row.endDay = jalaliDay(exam.endDate);
    row.startText = persianDateTime(exam.startDate);
    row.endText = persianDateTime(exam.endDate);
    row.hasEnd = exam.endDate.has_value();
    return row.at(window, nowMs);
}

ExamRow ExamRow::at(const ExamWindow &window, qint64 nowMs) const
{
    ExamRow row = *this;
    row.isActive = window.isActive(nowMs);
    row.isUpcoming = window.isUpcoming(nowMs);
    row.isCompleted = window.isCompleted(nowMs);
    const auto remaining = window.remainingTime(nowMs);
    const std::optional<qint64> minutes = remaining ? std::optional<qint64>(
                                              std::chrono::duration_cast<std::chrono::minutes>(*remaining).count())
                                                    : std::nullopt;
    row.remainingMinutes = int(minutes.value_or(0));
    if (row.isActive)
        row.ringShare = ringTurns(window, nowMs) ? qreal(ringDegrees(window, nowMs)) / ringSteps : 0;
    else
        row.ringShare = upcomingRing(minutes);
    return row;
}

std::optional<qint64> ExamRow::nextChange(const ExamWindow &window, qint64 nowMs)
{
    std::optional<qint64> next;
    const auto consider = [&](qint64 at) {
        if (at > nowMs && (!next || at < *next))
            next = at;
    };
    // isUpcoming ends at the start, isActive begins just after it; isActive
    // ends at the end, isCompleted begins just after it.
    for (const std::optional<qint64> &edge : {window.startMs, window.endMs}) {
        if (edge) {
            consider(*edge);
            consider(*edge + 1);
        }
    }
    // The whole minutes to the start drop one as the time left falls below
    // a whole number of minutes.
    if (window.startMs && window.endMs && nowMs < *window.startMs) {
        const qint64 minutes = (*window.startMs - nowMs) / minuteMs;
        if (minutes > 0)
            consider(*window.startMs - minutes * minuteMs + 1);
    }
    // The ring drops a degree once the whole seconds ahead fall to the most
    // that still round up to one degree less.
    if (ringTurns(window, nowMs)) {
        const qint64 degrees = ringDegrees(window, nowMs);
        if (degrees > 0) {
            const qint64 lower = (degrees - 1) * windowSeconds(window) / ringSteps;
            consider(*window.endMs - (lower + 1) * 1000 + 1);
        }
    }
    return next;
}

bool ExamRow::shownUnder(ExamStatusTab tab) const
{
    switch (tab) {
    case ExamStatusTab::activeExam:
        return isActive;
    case ExamStatusTab::futureExam:
        return isUpcoming;
    case ExamStatusTab::finishedExam:
        return isCompleted;
    }
    return false;
}

QList<ExamRowKey> ExamRow::keysOf(const QList<ExamModel> &exams)
{
    QList<ExamRowKey> keys;
    keys.reserve(exams.size());
    QHash<qint64, int> seen;
    int withoutId = 0;
    for (const ExamModel &exam : exams) {
        if (exam.id)
            keys.append({seen[*exam.id]++, *exam.id});
        else
            keys.append({-1 - withoutId++, 0});
    }
    return keys;
}

ExamRowKey ExamRow::keyAt(const QList<ExamModel> &exams, int index)
{
    const std::optional<qint64> id = exams.at(index).id;
    const auto earlier = std::count_if(exams.cbegin(), exams.cbegin() + index, [&id](const ExamModel &exam) {
        return exam.id.has_value() == id.has_value() && (!id || exam.id == id);
    });
    return id ? ExamRowKey{int(earlier), *id} : ExamRowKey{-1 - int(earlier), 0};
}

qreal ExamRow::windowShareAhead(qreal nowMs, qreal startMs, qreal endMs)
{
    const auto total = qint64((endMs - startMs) / 1000);
    if (total <= 0)
        return 0;
    const auto ahead = qint64((endMs - nowMs) / 1000);
    return std::clamp(qreal(ahead) / qreal(total), 0.0, 1.0);
}

qreal ExamRow::upcomingRing(std::optional<qint64> remainingMinutes)
{
    return std::clamp(qreal(std::max<qint64>(0, remainingMinutes.value_or(0))) / 288.0, 0.0, 1.0);
}

} // namespace exam
