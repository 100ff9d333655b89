#pragma once

#include "core/either/Either.h"
#include "features/assistant/data/BotEnums.h"
#include "features/assistant/data/SuggestionMessageModel.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace exam {

// A bot of the assistant: its greeting and its suggested questions.
struct AssistantBotModel
{
    std::optional<QString> id;
    std::optional<QString> assistantName;
    std::optional<QString> description;
    // "{{x}}" in it stands for the user's first name.
    std::optional<QString> welcomeMessage;
    std::optional<QString> avatar;
    std::optional<AssistantBotCategory> category;
    std::optional<AssistantBotFeature> feature;
    std::optional<bool> isActive;
    std::optional<QString> instructions;
    std::optional<QJsonObject> metadata;
    std::optional<QList<SuggestionMessageModel>> suggestionMessages;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Result<AssistantBotModel> fromJson(const QJsonObject &json);
    // Only the present writable fields: id and dates are read only.
    json::OrderedJson toJson() const;
    bool operator==(const AssistantBotModel &) const = default;
};

} // namespace exam
