/*
 * One page of the bot catalogue, decoded from the catalogue request's reply, with the counts that
 * place it among the pages.
 */
#pragma once

#include "core/either/Either.h"
#include "features/assistant/data/AssistantBotModel.h"
#include "json/OrderedJson.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace exam {

// The answer of GET "/assistant-bots".
struct AssistantBotsResponseModel
{
    std::optional<QList<AssistantBotModel>> data;
    std::optional<qint64> total;
    std::optional<qint64> page;
    std::optional<qint64> pageSize;
    std::optional<qint64> totalPages;

    static Result<AssistantBotsResponseModel> fromJson(const QJsonObject &json);
    // Only the present fields.
    json::OrderedJson toJson() const;
    // Memberwise equality, comparing the bots one by one with their own defaulted equality.
    bool operator==(const AssistantBotsResponseModel &) const = default;
};

} // namespace exam
