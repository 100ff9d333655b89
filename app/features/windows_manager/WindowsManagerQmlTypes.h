#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "features/windows_manager/domain/TaskSort.h"
#include "features/windows_manager/screens/TaskManagerHomeModel.h"
#include "features/windows_manager/screens/TaskRow.h"

#include <QQmlEngine>

namespace exam::qml {

namespace TaskSortForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(exam::TaskSortEnum)
QML_NAMED_ELEMENT(TaskSort)
} // namespace TaskSortForeign

struct TaskRowForeign
{
    Q_GADGET
    QML_FOREIGN(exam::TaskRow)
    QML_VALUE_TYPE(taskRow)
};

struct TaskManagerHomeModelForeign
{
    Q_GADGET
    QML_FOREIGN(exam::TaskManagerHomeModel)
    QML_NAMED_ELEMENT(TaskManagerHomeModel)
};

} // namespace exam::qml
