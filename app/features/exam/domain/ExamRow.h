#pragma once

#include "features/exam/data/ExamModel.h"
#include "features/exam/domain/ExamStatusTab.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

namespace exam {

// Tells the rows of one list apart: an exam's id with the number of earlier
// exams of the list that share it, or, for an exam without an id, a negative
// count of the id-less exams before it (the id part then 0). Repeated and
// missing ids still give every exam a row of its own.
using ExamRowKey = std::pair<int, qint64>;

// One exam as the catalogue's cards show it. The fields that follow the clock
// (the status, the whole minutes to the start and the ring) are read at one
// clock reading and hold until nextChange() of that reading.
struct ExamRow
{
    Q_GADGET
    Q_PROPERTY(int examIndex MEMBER examIndex CONSTANT)
    Q_PROPERTY(bool hasId MEMBER hasId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(bool hasDescription MEMBER hasDescription CONSTANT)
    Q_PROPERTY(bool hasDuration MEMBER hasDuration CONSTANT)
    Q_PROPERTY(int duration MEMBER duration CONSTANT)
    Q_PROPERTY(int questionCount MEMBER questionCount CONSTANT)
    Q_PROPERTY(bool isActive MEMBER isActive CONSTANT)
    Q_PROPERTY(bool isUpcoming MEMBER isUpcoming CONSTANT)
    Q_PROPERTY(bool isCompleted MEMBER isCompleted CONSTANT)
    Q_PROPERTY(int remainingMinutes MEMBER remainingMinutes CONSTANT)
    Q_PROPERTY(qreal ringShare MEMBER ringShare CONSTANT)
    Q_PROPERTY(qreal startMs MEMBER startMs CONSTANT)
    Q_PROPERTY(QString startDay MEMBER startDay CONSTANT)
    Q_PROPERTY(QString endDay MEMBER endDay CONSTANT)
    Q_PROPERTY(QString startText MEMBER startText CONSTANT)
    Q_PROPERTY(QString endText MEMBER endText CONSTANT)
    Q_PROPERTY(bool hasEnd MEMBER hasEnd CONSTANT)
public:
    // The exam's position in the held list; -1 for a row of no exam.
    int examIndex = -1;
    bool hasId = false;
    QString title;
    QString description;
    bool hasDescription = false;
    bool hasDuration = false;
    int duration = 0; // minutes
    // -1 without question details.
    int questionCount = -1;
    bool isActive = false;
    bool isUpcoming = false;
    bool isCompleted = false;
    // Whole minutes to the start; 0 once started and without both dates.
    int remainingMinutes = 0;
    // The ring of the card, 0..1: while active the share of the window still
    // ahead in whole degrees (rounded up), before the start upcomingRing().
    qreal ringShare = 0;
    // The server's start date as epoch milliseconds; 0 without one.
    qreal startMs = 0;
    // In the Persian calendar: the day ("1403/07/25") and the day and time
    // in Persian digits ("۲۵ مهر  ۱۴۰۳|۱۴:۰۵").
    QString startDay;
    QString endDay;
    QString startText;
    QString endText;
    bool hasEnd = false;
    ExamRowKey key{-1, 0};

    bool operator==(const ExamRow &) const = default;

    // The row of `exam`, the `index`th of the held list, with the clock
    // fields at `nowMs` (an ExamWindow reading).
    static ExamRow of(const ExamModel &exam, int index, ExamRowKey key, const ExamWindow &window, qint64 nowMs);
    // This row with its clock fields read again at `nowMs`.
    ExamRow at(const ExamWindow &window, qint64 nowMs) const;
    // The first reading after `nowMs` at which a clock field of the row can
    // change; none once nothing can.
    static std::optional<qint64> nextChange(const ExamWindow &window, qint64 nowMs);

    bool shownUnder(ExamStatusTab tab) const;
    // The keys of a list's rows, in its order.
    static QList<ExamRowKey> keysOf(const QList<ExamModel> &exams);
    // The key of the `index`th exam of `exams` (as keysOf() gives it).
    static ExamRowKey keyAt(const QList<ExamModel> &exams, int index);

    // The share of the exam window still ahead, 0..1, by whole seconds.
    static qreal windowShareAhead(qreal nowMs, qreal startMs, qreal endMs);
    // The upcoming ring: whole minutes left over 288, 0..1.
    static qreal upcomingRing(std::optional<qint64> remainingMinutes);
};

} // namespace exam
