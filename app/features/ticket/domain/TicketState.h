#pragma once

#include "core/enums/ResponseStatus.h"
#include "features/ticket/data/ConversationModel.h"
#include "features/ticket/data/TicketModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace exam {

// The support tickets as the ticket screens see them: the staff's
// conversations, the selected one and the tickets shown. `message` holds the
// last failure's text; the lists change only on success. Each list also keeps
// why its own last load failed, until one succeeds: the status belongs to
// whichever call ended last.
struct TicketState
{
    ResponseStatus status = ResponseStatus::INIT;
    std::optional<QString> message;
    std::optional<QString> conversationsError;
    std::optional<QString> ticketsError;
    QList<ConversationModel> conversations;
    std::optional<ConversationModel> selectedConversation;
    std::optional<QList<TicketModel>> tickets;

    bool operator==(const TicketState &) const = default;
};

} // namespace exam
