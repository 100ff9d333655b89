#pragma once

#include <QObject>
#include <QString>

namespace exam {

// One examinee tile of the proctor console's grid.
struct ExamineeRow
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(int userIndex MEMBER userIndex CONSTANT)
    Q_PROPERTY(QString fullName MEMBER fullName CONSTANT)
    Q_PROPERTY(QString profileImage MEMBER profileImage CONSTANT)
    Q_PROPERTY(int reportsCount MEMBER reportsCount CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
public:
    // The examinee's id, or "#" and the position for one without.
    QString key;
    int userIndex = -1;
    QString fullName;
    QString profileImage;
    int reportsCount = 0;
    bool selected = false;

    bool operator==(const ExamineeRow &) const = default;
};

} // namespace exam
