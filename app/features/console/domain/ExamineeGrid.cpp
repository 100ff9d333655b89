/*
 * Builds the proctor console's examinee tiles from the user provider's group listing and keeps
 * each tile's report count current from live socket reports. A change of users or exams rebuilds
 * every row through refresh. A socket change goes through onSocketChanged, which counts only the
 * reports that arrived since it last looked and updates just the tiles they concern. The live
 * counts are cleared whenever the listing itself changes. open connects the socket as proctor and
 * then loads the group's users; retry repeats only the load.
 */
#include "features/console/domain/ExamineeGrid.h"

#include "features/console/domain/ExamineeGridLayout.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/domain/UserProvider.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

ExamineeGrid::ExamineeGrid(const Wiring &wiring, QObject *parent)
    : Notifier(parent)
    , _examinees([](const ExamineeRow &row) { return row.key; }, this)
{
    if (wiring.users)
        _users = wiring.users([this] { refresh(); });
    if (wiring.exams)
        _exams = wiring.exams([this] { refresh(); });
    if (wiring.socket) {
        _socket = wiring.socket([this] { onSocketChanged(); });
        // Takes the socket's current total as the baseline, so reports delivered before the grid
        // existed are not counted as live.
        if (const EnvironmentSocketService *s = socket())
            _socketReportsSeen = s->state().reportsReceived;
    }
    // The console is only held; its changes do not rebuild the grid.
    if (wiring.console)
        _console = wiring.console([] {});
    refresh();
}

void ExamineeGrid::onDispose()
{
    _console.release();
    _socket.release();
    _exams.release();
    _users.release();
}

UserProvider *ExamineeGrid::users() const
{
    return _users.get<UserProvider>();
}

ExamProvider *ExamineeGrid::exams() const
{
    return _exams.get<ExamProvider>();
}

EnvironmentSocketService *ExamineeGrid::socket() const
{
    return _socket.get<EnvironmentSocketService>();
}

QString ExamineeGrid::examTitle() const
{
    const ExamProvider *provider = exams();
    const std::optional<ExamModel> exam = provider ? provider->state().selectedExam : std::nullopt;
    return exam ? exam->title.value_or(QString()) : QString();
}

bool ExamineeGrid::hasSelection() const
{
    const UserProvider *provider = users();
    return provider && provider->state().user.has_value();
}

QString ExamineeGrid::selectedName() const
{
    const UserProvider *provider = users();
    return provider && provider->state().user ? provider->state().user->fullName() : QString();
}

void ExamineeGrid::open()
{
    const ExamProvider *provider = exams();
    const std::optional<ExamModel> exam = provider ? provider->state().selectedExam : std::nullopt;
    // Both the socket room and the users request need the exam's id, so without one nothing is
    // touched.
    if (!exam || !exam->id)
        return;
    const QString examId = QString::number(*exam->id);
    if (EnvironmentSocketService *s = socket())
        s->connect(examId, EnvironmentSocketService::Role::Proctor);
    loadUsers(examId);
}

void ExamineeGrid::retry()
{
    const ExamProvider *provider = exams();
    const std::optional<ExamModel> exam = provider ? provider->state().selectedExam : std::nullopt;
    if (exam && exam->id)
        loadUsers(QString::number(*exam->id));
}

void ExamineeGrid::loadUsers(const QString &examId)
{
    UserProvider *u = users();
    if (!u)
        return;
    QPointer<ExamineeGrid> self(this);
    // If the grid is gone when the load ends, the callback does nothing. Only the failure text is
    // kept here, and a success clears an earlier one.
    u->getUsersGroup(examId, [self](const Result<QList<UserModel>> &result) {
        if (!self)
            return;
        self->_loadError = result.isLeft() ? result.left() : QString();
        emit self->stateChanged();
    });
}

void ExamineeGrid::select(int userIndex)
{
    UserProvider *provider = users();
    // The index is a position in the provider's group list, the same one a row carries as
    // userIndex; anything out of range is ignored.
    if (!provider || userIndex < 0 || userIndex >= provider->state().groupUsers.size())
        return;
    provider->selectUser(provider->state().groupUsers.at(userIndex));
}

int ExamineeGrid::columns(qreal width, bool paneShown) const
{
    return ExamineeGridLayout::columns(width, paneShown);
}

ExamineeRow ExamineeGrid::rowOf(const UserModel &user, int index, std::optional<qint64> selectedId) const
{
    // The tile's count is the service's count plus the live ones: reportsCount 3 with two live
    // reports shows 5. A user without an id gets no live reports, the key "#<index>", and is never
    // selected.
    const int live = user.id ? _liveReports.value(*user.id) : 0;
    return ExamineeRow{user.id ? QString::number(*user.id) : u"#%1"_s.arg(index),
                       index,
                       user.fullName(),
                       user.profileImage.value_or(QString()),
                       int(user.reportsCount.value_or(0)) + live,
                       user.id.has_value() && user.id == selectedId};
}

void ExamineeGrid::refresh()
{
    QList<ExamineeRow> rows;
    if (const UserProvider *provider = users()) {
        const UserState &state = provider->state();
        // A new listing counts every report up to now. (Users compare equal
        // by id alone; a listing differs by any field, its counts included.)
        const bool sameListing = std::equal(state.groupUsers.cbegin(), state.groupUsers.cend(), _listed.cbegin(),
                                            _listed.cend(),
                                            [](const UserModel &a, const UserModel &b) { return a.hasSameFields(b); });
        // With four iterators std::equal also compares lengths, so a user added or removed makes a
        // new listing.
        if (!sameListing) {
            _listed = state.groupUsers;
            // A new listing's reportsCount already includes the reports counted live so far;
            // keeping them would count them twice.
            _liveReports.clear();
        }
        const std::optional<qint64> selectedId = state.user ? state.user->id : std::nullopt;
        rows.reserve(state.groupUsers.size());
        for (int i = 0; i < state.groupUsers.size(); ++i)
            rows.append(rowOf(state.groupUsers.at(i), i, selectedId));
    }
    _examinees.setItems(rows);
    emit stateChanged();
}

void ExamineeGrid::onSocketChanged()
{
    const EnvironmentSocketService *s = socket();
    if (!s)
        return;
    const EnvSocketState &state = s->state();
    // A socket service built afresh counts from zero again.
    if (state.reportsReceived < _socketReportsSeen)
        _socketReportsSeen = 0;
    // The list keeps only its newest reports: what arrived since the last
    // change is at its end.
    const qint64 fresh = std::min<qint64>(state.reportsReceived - _socketReportsSeen, state.report.size());
    _socketReportsSeen = state.reportsReceived;
    const std::optional<ExamModel> exam = exams() ? exams()->state().selectedExam : std::nullopt;
    // Example: seen 10, now 13, a list of 5 gives fresh 3, so indices 2 to 4 are read. With seen
    // 10 and now 20, fresh is capped at 5 and the five reports the list no longer holds are not
    // counted.
    for (qint64 i = state.report.size() - std::max<qint64>(fresh, 0); i < state.report.size(); ++i) {
        const ReportModel &report = state.report.at(i);
        // A report counts unless it names an exam other than the selected one; a missing exam id
        // on either side lets it count, and a report without a student is skipped.
        const bool otherExam = report.examId && exam && exam->id && report.examId != exam->id;
        if (report.studentId && !otherExam)
            countLiveReport(*report.studentId);
    }
}

void ExamineeGrid::countLiveReport(qint64 studentId)
{
    const UserProvider *provider = users();
    if (!provider)
        return;
    const UserState &state = provider->state();
    // Only examinees with a tile in the current listing are counted; the key is the id as text, as
    // rowOf builds it.
    const int row = _examinees.rowOf(QString::number(studentId));
    if (row < 0)
        return;
    ++_liveReports[studentId];
    const int index = _examinees.at(row).userIndex;
    if (index < 0 || index >= state.groupUsers.size())
        return;
    _examinees.updateAt(row, rowOf(state.groupUsers.at(index), index, state.user ? state.user->id : std::nullopt));
}

} // namespace exam
