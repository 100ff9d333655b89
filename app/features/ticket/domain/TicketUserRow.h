#pragma once

#include <QObject>
#include <QString>

namespace exam {

// One user card of the staff's list.
struct TicketUserRow
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(int userIndex MEMBER userIndex CONSTANT)
    Q_PROPERTY(QString fullName MEMBER fullName CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
public:
    // The user's id and how many earlier cards share it ("#" and the
    // position for a user without an id): the same user can be listed twice
    // when two conversations carry different copies of them.
    QString key;
    int userIndex = -1;
    QString fullName;
    // The title of the ticket of the user's first conversation, on one line.
    QString subtitle;
    bool selected = false;

    bool operator==(const TicketUserRow &) const = default;
};

} // namespace exam
