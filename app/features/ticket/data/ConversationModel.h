#pragma once

#include "core/either/Either.h"
#include "features/ticket/data/TicketModel.h"
#include "features/user/data/models/UserModel.h"
#include "json/OrderedJson.h"

#include <QJsonObject>

#include <optional>

namespace exam {

// A user who has support tickets, as staff see them: one of the user's
// tickets, the number still open and the staff member assigned.
struct ConversationModel
{
    std::optional<TicketModel> ticket;
    std::optional<UserModel> user;
    std::optional<qint64> openTicketCount;
    std::optional<UserModel> assignedAdmin;

    static Result<ConversationModel> fromJson(const QJsonObject &json);
    // Only the present fields, the ticket and the users in their own
    // written forms.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const ConversationModel &other) const;
};

} // namespace exam
