#pragma once

#include "features/app_control/data/ManufacturerQuery.h"
#include "features/app_control/domain/SecurityStatusModel.h"
#include "features/windows_manager/domain/TaskManager.h"

#include <QFuture>
#include <QObject>

namespace exam {

// Judges the device: classifies the running processes by name against the
// security tables, asks for the computer's manufacturer to spot a virtual
// machine, and forms the verdict. It only reports; it ends or hides nothing.
class SecurityChecker : public QObject
{
    Q_OBJECT
public:
    SecurityChecker(TaskManager taskManager, ManufacturerQuery::Query manufacturerQuery, QObject *parent = nullptr);

    // Runs the whole check on the thread pool and never fails: every problem
    // becomes a warning in the verdict. A check asked for while another one
    // runs, from any checker, joins that one, so that a check never judges
    // the command shell of another.
    virtual QFuture<SecurityStatusModel> performSecurityCheck();

    // The findings for these process names: the class lists, one warning per
    // finding and the class flags; `isSecure`, the counts and the time are
    // left for the verdict.
    static SecurityStatusModel classify(const QStringList &names);
    // Appends the virtual-machine warning when the manufacturer text names a
    // virtual machine's maker.
    static void judgeManufacturer(const QString &manufacturer, QStringList &warnings);
    // The verdict rule; the debugging flag is not part of it (its findings
    // always add warnings).
    static bool isSecure(const SecurityStatusModel &model);

    // Keyword tests, each on a lower-cased process name.
    static bool isHighRiskProcess(const QString &lowerName);
    static bool isRemoteAccessTool(const QString &lowerName);
    static bool isDebuggingTool(const QString &lowerName);
    static bool isVirtualEnvironmentProcess(const QString &lowerName);

    // The whole check on the calling thread.
    static SecurityStatusModel check(const TaskManager &taskManager, const ManufacturerQuery::Query &manufacturerQuery);

private:
    TaskManager _taskManager;
    ManufacturerQuery::Query _manufacturerQuery;
};

} // namespace exam
