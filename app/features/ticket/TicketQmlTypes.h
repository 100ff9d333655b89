#pragma once

// What this feature shows to QML (see core/CoreQmlTypes.h for why the
// declarations live here).

#include "core/providers/ProviderWatch.h"
#include "features/ticket/TicketProviders.h"
#include "features/ticket/domain/TicketBoard.h"

#include <QQmlEngine>

namespace exam::qml {

struct TicketBoardForeign
{
    Q_GADGET
    QML_FOREIGN(exam::TicketBoard)
    QML_NAMED_ELEMENT(TicketBoard)
    QML_UNCREATABLE("Reached through TicketBoardWatch")
};

// The ticket screens' rows and actions; the ticket data lives while a
// ticket screen holds one of these.
class TicketBoardWatch : public exam::ProviderWatch
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(exam::TicketBoard *notifier READ notifier NOTIFY notifierChanged)
public:
    explicit TicketBoardWatch(QObject *parent = nullptr)
        : ProviderWatch(ticketBoardProvider, parent)
    {
    }
    TicketBoard *notifier() const { return notifierAs<TicketBoard>(); }
};

} // namespace exam::qml
