#pragma once

#include "features/windows_manager/domain/Task.h"

#include <QList>
#include <QObject>
#include <QString>

namespace exam {

// The task table's sort column and order.
namespace TaskSortEnum {
Q_NAMESPACE

enum class SortBy {
    Name,
    Pid,
    Description,
};
Q_ENUM_NS(SortBy)

enum class SortOrder {
    Ascending,
    Descending,
};
Q_ENUM_NS(SortOrder)

} // namespace TaskSortEnum

using SortBy = TaskSortEnum::SortBy;
using SortOrder = TaskSortEnum::SortOrder;

// The tasks of `all`, in its order, whose lower-cased name or description
// holds the lower-cased text, or whose identifier in decimal holds the text
// as typed. An empty text selects every task.
QList<Task> searchTasks(const QList<Task> &all, const QString &text);

// Sorts by the column: names and descriptions by UTF-16 code units (so
// upper-case letters come before lower-case ones), identifiers by number.
void sortTasks(QList<Task> &tasks, SortBy by, SortOrder order);

} // namespace exam
