#pragma once

#include "core/either/Either.h"
#include "features/ticket/data/AnswerTicketModel.h"
#include "features/user/data/models/UserModel.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace exam {

// A support ticket with the staff's answers to it. Every field may be absent.
struct TicketModel
{
    std::optional<qint64> id;
    std::optional<QString> subject;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> status;
    std::optional<QString> priority;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> adminResponse;
    std::optional<QDateTime> respondedAt;
    std::optional<qint64> examId;
    std::optional<QString> category;
    std::optional<QString> feature;
    std::optional<QString> examTitle;
    std::optional<UserModel> user;
    std::optional<QList<AnswerTicketModel>> answers;

    static Result<TicketModel> fromJson(const QJsonObject &json);
    // What the client sends: "subject", "description", "priority",
    // "category", "feature" in this order, absent ones as null.
    json::OrderedJson toJson() const;
    QString toString() const;
    // Field by field; the user's fields all count, not only its id.
    bool operator==(const TicketModel &other) const;
};

} // namespace exam
