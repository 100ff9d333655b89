#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// One staff answer to a support ticket. Every field may be absent.
struct AnswerTicketModel
{
    std::optional<qint64> id;
    std::optional<QString> content;
    std::optional<QString> notes;
    std::optional<QString> type;
    std::optional<bool> isVisible;
    std::optional<qint64> ticketId;
    std::optional<qint64> adminId;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Result<AnswerTicketModel> fromJson(const QJsonObject &json);
    // What the client sends: "content", "notes", "type", "isVisible" in this
    // order, absent ones as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const AnswerTicketModel &) const = default;
};

} // namespace exam
