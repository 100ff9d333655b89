/*
 * Filters and orders task lists for the table. searchTasks keeps matching tasks in their original
 * order, and sortTasks sorts in place with a three-way comparison that is inverted for descending
 * order.
 */
#include "features/windows_manager/domain/TaskSort.h"

#include <algorithm>

namespace exam {

QList<Task> searchTasks(const QList<Task> &all, const QString &text)
{
    if (text.isEmpty())
        return all;
    const QString lower = text.toLower();
    QList<Task> found;
    for (const Task &task : all) {
        // The pid is matched as digits against the raw text; for example, text 12 matches pid
        // 4120.
        if (task.name.toLower().contains(lower) || task.description.toLower().contains(lower)
            || QString::number(task.pid).contains(text))
            found.append(task);
    }
    return found;
}

void sortTasks(QList<Task> &tasks, SortBy by, SortOrder order)
{
    // Returns negative, zero or positive. Name is also the fallback for any value outside the
    // enum.
    const auto compare = [by](const Task &a, const Task &b) {
        switch (by) {
        case SortBy::Pid:
            return a.pid < b.pid ? -1 : (a.pid > b.pid ? 1 : 0);
        case SortBy::Description:
            return QString::compare(a.description, b.description, Qt::CaseSensitive);
        case SortBy::Name:
            break;
        }
        return QString::compare(a.name, b.name, Qt::CaseSensitive);
    };
    const bool descending = order == SortOrder::Descending;
    // A stable sort keeps tasks that compare equal in their prior order, for example two processes
    // with the same name, in either direction.
    std::stable_sort(tasks.begin(), tasks.end(), [&](const Task &a, const Task &b) {
        const int sign = compare(a, b);
        return descending ? sign > 0 : sign < 0;
    });
}

} // namespace exam
