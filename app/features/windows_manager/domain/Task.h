#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace exam {

// One running process, as the process list shows it.
struct Task
{
    Q_GADGET
    Q_PROPERTY(QByteArray icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(quint32 pid MEMBER pid CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)

public:
    QByteArray icon; // a complete one-image icon file; empty when there is none
    QString name;    // the executable's base name, case kept
    quint32 pid = 0;
    QString description; // the executable's description, else the name

    bool operator==(const Task &) const = default;
};

} // namespace exam

Q_DECLARE_METATYPE(exam::Task)
