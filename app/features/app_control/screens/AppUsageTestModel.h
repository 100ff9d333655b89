#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/ProviderContainer.h"
#include "features/app_control/domain/AppUsageState.h"
#include "features/windows_manager/screens/TaskRow.h"

#include <QColor>
#include <QObject>
#include <QVariantList>

namespace exam {

class AppUsageService;

// The security test screens' view of the app usage service: its state, the
// running processes as a list, and the parts of the verdict shown as chips
// and boxes. Every control runs one check through run(); nothing runs by
// itself. QML makes it with no arguments; it follows the service from the
// application's container.
class AppUsageTestModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(exam::AppUsageState state READ state NOTIFY stateChanged)
    Q_PROPERTY(exam::RecordListModel *taskRows READ taskRows CONSTANT)
    // The verdict's set flags, in display order: {text, icon, tone}.
    Q_PROPERTY(QVariantList warningChips READ warningChips NOTIFY stateChanged)
    // The verdict's non-empty lists, in display order: {heading, tone, entries}.
    Q_PROPERTY(QVariantList appBoxes READ appBoxes NOTIFY stateChanged)
    // The last update as "HH:mm:ss"; empty before the first check.
    Q_PROPERTY(QString lastUpdateText READ lastUpdateText NOTIFY stateChanged)
    Q_PROPERTY(int appsCount READ appsCount NOTIFY stateChanged)
    // While a check started by pulling the list runs.
    Q_PROPERTY(bool pulling READ pulling NOTIFY pullingChanged)

public:
    explicit AppUsageTestModel(QObject *parent = nullptr);

    const AppUsageState &state() const { return _state; }
    RecordListModel *taskRows() { return &_taskRows; }
    QVariantList warningChips() const;
    QVariantList appBoxes() const;
    QString lastUpdateText() const;
    int appsCount() const { return static_cast<int>(_state.apps.size()); }
    bool pulling() const { return _pulling; }

    // The colour of a tone by name: the theme's status colours for red,
    // orange and green, Material's 700 shades for the others; transparent
    // for an unknown tone.
    Q_INVOKABLE static QColor toneColor(const QString &tone);

    // Starts one check and returns; the new state arrives when it ends.
    Q_INVOKABLE void run();
    // Starts one check and reports pulling until it ends.
    Q_INVOKABLE void pull();

signals:
    void stateChanged();
    void pullingChanged();

private:
    AppUsageService *service();
    void follow();

    ProviderSubscription _subscription;
    bool _following = false;
    AppUsageState _state;
    KeyedListModel<TaskRow, quint32> _taskRows{[](const TaskRow &row) { return row.pid; }, this};
    bool _pulling = false;
};

} // namespace exam
