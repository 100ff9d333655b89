#pragma once

#include <QObject>
#include <QString>

namespace exam {

// One bubble of the ticket list: a ticket's subject or one of its answers.
struct TicketMessageRow
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(bool isTicket MEMBER isTicket CONSTANT)
    Q_PROPERTY(int ticketIndex MEMBER ticketIndex CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool startSide MEMBER startSide CONSTANT)
    Q_PROPERTY(bool chosen MEMBER chosen CONSTANT)
public:
    QString key;
    bool isTicket = true;
    // The ticket's position in the held list, for a ticket and its answers.
    int ticketIndex = -1;
    QString text;
    // On the start side, in the primary colour: the viewer's own ticket, or
    // an answer to someone else's.
    bool startSide = false;
    // The ticket a staff answer goes to.
    bool chosen = false;

    bool operator==(const TicketMessageRow &) const = default;
};

} // namespace exam
