#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "features/console/domain/ExamineeRow.h"
#include "features/user/data/models/UserModel.h"

#include <QHash>

namespace exam {

class EnvironmentSocketService;
class ExamProvider;
class UserProvider;

// The proctor console's page: the examinees of the selected exam's group as
// tiles, which one is selected, and opening the page (the exam's live
// reports and its group's users). A tile counts the reports about its
// examinee: the service's count when the group was listed, plus each live
// report about them that arrived since, which updates only their tile.
class ExamineeGrid : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(QString examTitle READ examTitle NOTIFY stateChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY stateChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY stateChanged)
    // Why the group's users did not load; empty when they did.
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(exam::RecordListModel *examinees READ examinees CONSTANT)
public:
    using Examinees = KeyedListModel<ExamineeRow, QString>;

    struct Wiring
    {
        Listen users;
        Listen exams;
        // Held while the page lives: the live reports and the console.
        Listen socket;
        Listen console;
    };

    explicit ExamineeGrid(const Wiring &wiring, QObject *parent = nullptr);

    QString examTitle() const;
    bool hasSelection() const;
    QString selectedName() const;
    QString loadError() const { return _loadError; }
    Examinees *examinees() { return &_examinees; }

    // Connects the exam's live reports and loads its group's users; without
    // a selected exam it does nothing.
    Q_INVOKABLE void open();
    // The group's users once more, after a failed load.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void select(int userIndex);
    // The grid's columns for its width, with or without the side pane.
    Q_INVOKABLE int columns(qreal width, bool paneShown) const;

    void onDispose() override;

private:
    void refresh();
    void onSocketChanged();
    void countLiveReport(qint64 studentId);
    ExamineeRow rowOf(const UserModel &user, int index, std::optional<qint64> selectedId) const;
    void loadUsers(const QString &examId);
    UserProvider *users() const;
    ExamProvider *exams() const;
    EnvironmentSocketService *socket() const;

    ProviderSubscription _users;
    ProviderSubscription _exams;
    ProviderSubscription _socket;
    ProviderSubscription _console;
    Examinees _examinees;
    QString _loadError;
    // The group as last listed, and the live reports about each of its
    // examinees since (by examinee id).
    QList<UserModel> _listed;
    QHash<qint64, int> _liveReports;
    // Live reports the socket had delivered when last seen.
    qint64 _socketReportsSeen = 0;
};

} // namespace exam
