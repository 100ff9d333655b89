#include "features/exam/domain/ExamCatalogueRows.h"

#include "core/time/Clock.h"

#include <algorithm>
#include <utility>

namespace exam {

namespace {

// Rows due within this long of the last update wait for the next one, so a
// list of many exams updates at most once per interval.
constexpr qint64 minimumGapMs = 1000;
// A far-off change is waited for in steps, within what a timer can hold.
constexpr qint64 longestWaitMs = qint64(24) * 60 * 60 * 1000;

// Exams read into rows in one turn of the event loop: reading one (its
// window, dates and texts) takes a few microseconds, and a long list read at
// once would stop the UI thread for a noticeable time.
constexpr qsizetype examsPerTurn = 1000;

ExamRowKey keyOf(const ExamRow &row)
{
    return row.key;
}

} // namespace

ExamCatalogueRows::ExamCatalogueRows(ExamProvider *exams, Clock *device, QObject *parent)
    : Notifier(parent)
    , _exams(exams)
    , _wake(device->createTimer(this))
    , _allRows(keyOf)
    , _tabRows(keyOf)
    , _blankRows(keyOf)
{
    connect(_wake, &Timer::timeout, this, &ExamCatalogueRows::wake);
    QList<ExamRow> blanks(3);
    for (int i = 0; i < blanks.size(); ++i)
        blanks[i].key = {-1 - i, 0};
    _blankRows.setItems(blanks);
    if (_exams) {
        connect(_exams, &Notifier::stateChanged, this, &ExamCatalogueRows::follow);
        follow();
    }
}

ExamCatalogueRows::~ExamCatalogueRows() = default;

void ExamCatalogueRows::onDispose()
{
    _wake->stop();
}

void ExamCatalogueRows::follow()
{
    const ExamState &state = _exams->state();
    const QList<ExamModel> exams = state.exams.value_or(QList<ExamModel>());
    const bool listChanged = exams != _held;
    if (!listChanged && state.examStutusTab == _tab)
        return;
    _tab = state.examStutusTab;
    if (listChanged) {
        _held = exams;
        // The rows shown so far stay until the new list has been read; a
        // list that changes meanwhile starts the reading afresh.
        ++_generation;
        _reading = {};
        _reading.at = ExamWindow::reading(_exams->clock());
        _reading.keys = ExamRow::keysOf(_held);
        _reading.windows.reserve(_held.size());
        _reading.rows.reserve(_held.size());
        _reading.due.reserve(_held.size());
        readOn(_generation);
    } else {
        publishTab();
    }
}

void ExamCatalogueRows::readOn(quint64 generation)
{
    if (generation != _generation)
        return;
    const qsizetype end = std::min(_held.size(), _reading.rows.size() + examsPerTurn);
    const qint64 now = _reading.at;
    for (qsizetype i = _reading.rows.size(); i < end; ++i) {
        _reading.windows.append(_held.at(i).window());
        _reading.rows.append(ExamRow::of(_held.at(i), int(i), _reading.keys.at(i), _reading.windows.at(i), now));
        _reading.due.append(ExamRow::nextChange(_reading.windows.at(i), now));
    }
    if (end < _held.size()) {
        QMetaObject::invokeMethod(
            this, [this, generation] { readOn(generation); }, Qt::QueuedConnection);
        return;
    }
    _windows = std::exchange(_reading.windows, {});
    _rows = std::exchange(_reading.rows, {});
    _due = std::exchange(_reading.due, {});
    _reading.keys.clear();
    _readAt = now;
    publish();
    schedule(now);
}

void ExamCatalogueRows::readAll(qint64 now)
{
    _due.resize(_rows.size());
    for (int i = 0; i < _rows.size(); ++i) {
        _rows[i] = _rows.at(i).at(_windows.at(i), now);
        _due[i] = ExamRow::nextChange(_windows.at(i), now);
    }
    _readAt = now;
}

void ExamCatalogueRows::wake()
{
    if (!_exams)
        return;
    const qint64 now = ExamWindow::reading(_exams->clock());
    if (now < _readAt) {
        // The clock was set back: every row may read differently.
        readAll(now);
        publish();
        schedule(now);
        return;
    }
    QList<int> changed;
    bool tabChanged = false;
    bool due = false;
    for (int i = 0; i < _rows.size(); ++i) {
        if (!_due.at(i) || *_due.at(i) > now)
            continue;
        due = true;
        const ExamRow next = _rows.at(i).at(_windows.at(i), now);
        _due[i] = ExamRow::nextChange(_windows.at(i), now);
        if (next == _rows.at(i))
            continue;
        tabChanged = tabChanged || next.shownUnder(_tab) != _rows.at(i).shownUnder(_tab);
        _rows[i] = next;
        changed.append(i);
    }
    if (!due) {
        // Woken early (timers are not exact): wait for the rest.
        schedule(now);
        return;
    }
    _readAt = now;
    // Only the rows that changed, each where it is held (every row in the
    // whole list, in order); the tab's list is applied whole when a row joins
    // or leaves it.
    for (int i : std::as_const(changed))
        _allRows.updateAt(i, _rows.at(i));
    if (tabChanged) {
        publishTab();
    } else {
        for (int i : std::as_const(changed))
            if (_tabRow.at(i) >= 0)
                _tabRows.updateAt(_tabRow.at(i), _rows.at(i));
    }
    schedule(now);
}

void ExamCatalogueRows::publish()
{
    _allRows.setItems(_rows);
    publishTab();
}

void ExamCatalogueRows::publishTab()
{
    QList<ExamRow> shown;
    _tabRow.fill(-1, _rows.size());
    for (int i = 0; i < _rows.size(); ++i) {
        if (_rows.at(i).shownUnder(_tab)) {
            _tabRow[i] = int(shown.size());
            shown.append(_rows.at(i));
        }
    }
    _tabRows.setItems(shown);
}

void ExamCatalogueRows::schedule(qint64 now)
{
    std::optional<qint64> next;
    for (const std::optional<qint64> &due : std::as_const(_due))
        if (due && (!next || *due < *next))
            next = due;
    if (!next) {
        _wake->stop();
        return;
    }
    const qint64 wait = std::clamp(std::max(*next - now, _readAt + minimumGapMs - now), qint64(0), longestWaitMs);
    _wake->start(int(wait));
}

} // namespace exam
