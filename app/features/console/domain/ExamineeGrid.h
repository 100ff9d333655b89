#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/Notifier.h"
#include "core/providers/ProviderContainer.h"
#include "features/console/domain/ExamineeRow.h"

namespace exam {

class EnvironmentSocketService;
class ExamProvider;
class UserProvider;

// The proctor console's page: the examinees of the selected exam's group as
// tiles, which one is selected, and opening the page (the exam's live
// reports and its group's users).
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
};

} // namespace exam
