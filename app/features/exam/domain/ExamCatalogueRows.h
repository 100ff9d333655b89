#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/Notifier.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamRow.h"

#include <QPointer>

namespace exam {

class Clock;
class Timer;

// The catalogue's lists, kept by key from the exam notifier's state: every
// held exam (the narrow list), those of the selected tab (the wide grid) and
// three blank rows to show before the first list arrives.
//
// A row's clock fields are read again only when they can change (a status
// boundary, a whole minute less to the start, a degree less of the ring),
// for the rows due and at most once a second, so a view sees dataChanged()
// for those rows' changed roles and keeps every delegate. A long list is read
// into rows a thousand exams per turn of the event loop; until it has been
// read the rows shown before stay.
class ExamCatalogueRows : public Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::RecordListModel *allRows READ allRows CONSTANT)
    Q_PROPERTY(exam::RecordListModel *tabRows READ tabRows CONSTANT)
    Q_PROPERTY(exam::RecordListModel *blankRows READ blankRows CONSTANT)
public:
    using Rows = KeyedListModel<ExamRow, ExamRowKey>;

    // Reads `exams`' clock, and wakes on a timer of `device`.
    ExamCatalogueRows(ExamProvider *exams, Clock *device, QObject *parent = nullptr);
    ~ExamCatalogueRows() override;

    Rows *allRows() { return &_allRows; }
    Rows *tabRows() { return &_tabRows; }
    Rows *blankRows() { return &_blankRows; }

    void onDispose() override;

private:
    void follow();
    // Reads the next exams of the held list into rows; once all are read,
    // shows them.
    void readOn(quint64 generation);
    void readAll(qint64 now);
    void wake();
    void publish();
    void publishTab();
    void schedule(qint64 now);

    QPointer<ExamProvider> _exams;
    Timer *_wake = nullptr;
    QList<ExamModel> _held;
    ExamStatusTab _tab = ExamStatusTab::activeExam;
    QList<ExamWindow> _windows;
    QList<ExamRow> _rows;
    // When each row's clock fields next change; none when they cannot.
    QList<std::optional<qint64>> _due;
    // Where each row is in the tab's list; -1 for a row the tab does not show.
    QList<int> _tabRow;
    // The held list as read so far, at one reading of the clock.
    struct Reading
    {
        qint64 at = 0;
        QList<ExamRowKey> keys;
        QList<ExamWindow> windows;
        QList<ExamRow> rows;
        QList<std::optional<qint64>> due;
    };
    Reading _reading;
    // Counts the lists followed, so that a reading of a list since replaced
    // stops.
    quint64 _generation = 0;
    // The reading the rows were last brought up to date at.
    qint64 _readAt = 0;
    Rows _allRows;
    Rows _tabRows;
    Rows _blankRows;
};

} // namespace exam
