#pragma once

#include "features/windows_manager/domain/Task.h"

#include <QMetaType>
#include <QString>

namespace exam {

// One process as a list shows it: the icon as an image source instead of its
// file bytes.
struct TaskRow
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(quint32 pid MEMBER pid CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString iconSource MEMBER iconSource CONSTANT)

public:
    QString name;
    quint32 pid = 0;
    QString description;
    QString iconSource; // empty when the process has no icon

    static TaskRow of(const Task &task);

    bool operator==(const TaskRow &) const = default;
};

} // namespace exam

Q_DECLARE_METATYPE(exam::TaskRow)
