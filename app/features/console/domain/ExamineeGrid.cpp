#include "features/console/domain/ExamineeGrid.h"

#include "features/console/domain/ExamineeGridLayout.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/domain/UserProvider.h"

#include <QPointer>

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
    if (wiring.socket)
        _socket = wiring.socket([] {});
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
    if (!provider || userIndex < 0 || userIndex >= provider->state().groupUsers.size())
        return;
    provider->selectUser(provider->state().groupUsers.at(userIndex));
}

int ExamineeGrid::columns(qreal width, bool paneShown) const
{
    return ExamineeGridLayout::columns(width, paneShown);
}

void ExamineeGrid::refresh()
{
    QList<ExamineeRow> rows;
    if (const UserProvider *provider = users()) {
        const UserState &state = provider->state();
        const std::optional<qint64> selectedId = state.user ? state.user->id : std::nullopt;
        rows.reserve(state.groupUsers.size());
        for (int i = 0; i < state.groupUsers.size(); ++i) {
            const UserModel &user = state.groupUsers.at(i);
            rows.append(ExamineeRow{user.id ? QString::number(*user.id) : u"#%1"_s.arg(i), i, user.fullName(),
                                    user.profileImage.value_or(QString()), int(user.reportsCount.value_or(0)),
                                    user.id.has_value() && user.id == selectedId});
        }
    }
    _examinees.setItems(rows);
    emit stateChanged();
}

} // namespace exam
