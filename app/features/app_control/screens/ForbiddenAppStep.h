#pragma once

#include "core/lists/KeyedListModel.h"
#include "core/providers/Acquire.h"
#include "core/providers/ProviderContainer.h"
#include "features/app_control/domain/AppUsageState.h"
#include "features/windows_manager/screens/TaskRow.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace exam {

class AppUsageService;
class Clock;
class EnvironmentService;
class Router;

// The narrow pre-exam step that checks the running programs: one device
// check on entry and one per tap; a tap with a secure verdict goes on to the
// room scan, a long press to the next step whatever the verdict. It shows
// the app usage service's last result; the age of that result is formed
// when the result arrives and is not renewed as time passes.
//
// QML makes it with no arguments; it follows the service from the
// application's container and keeps the security checker alive.
class ForbiddenAppStep : public QObject
{
    Q_OBJECT
    // Before the first result: only the progress.
    Q_PROPERTY(bool analysing READ analysing NOTIFY stateChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY stateChanged)
    Q_PROPERTY(int appCount READ appCount NOTIFY stateChanged)
    Q_PROPERTY(bool secure READ secure NOTIFY stateChanged)
    Q_PROPERTY(QString ageText READ ageText NOTIFY stateChanged)
    Q_PROPERTY(exam::RecordListModel *taskRows READ taskRows CONSTANT)
    // The programs to close: {title, entries}, in the fixed order.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY stateChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY stateChanged)

public:
    explicit ForbiddenAppStep(QObject *parent = nullptr);

    // The check on entry; later calls do nothing.
    Q_INVOKABLE void start();
    // Goes on with a secure verdict, and checks again in every case.
    Q_INVOKABLE void press();
    // The shortcut past the verdict: the next step of the session.
    Q_INVOKABLE void longPress();

    bool analysing() const;
    bool hasSummary() const { return _state.lastUpdateTime.has_value(); }
    int appCount() const { return static_cast<int>(_state.apps.size()); }
    bool secure() const;
    QString ageText() const { return _ageText; }
    RecordListModel *taskRows() { return &_taskRows; }
    QVariantList sections() const { return _sections; }
    QString buttonLabel() const;

signals:
    void stateChanged();

private:
    void takeFromContainer();
    void update();
    void check();

    QPointer<Clock> _clock;
    QPointer<Router> _router;
    Acquire<EnvironmentService> _environment;
    ProviderSubscription _service;
    ProviderSubscription _checker;
    AppUsageState _state;
    QString _ageText;
    QVariantList _sections;
    KeyedListModel<TaskRow, quint32> _taskRows{[](const TaskRow &row) { return row.pid; }, this};
    bool _started = false;
};

} // namespace exam
