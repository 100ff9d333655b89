#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>

#include <optional>

namespace exam {

// One suggested question of a bot, shown as a card in the empty chat.
struct SuggestionMessageModel
{
    Q_GADGET
    Q_PROPERTY(QString title READ titleText CONSTANT)
    Q_PROPERTY(QString message READ messageText CONSTANT)
public:
    std::optional<QString> id;
    std::optional<QString> message;
    std::optional<QString> title;
    std::optional<qint64> order;
    std::optional<bool> isActive;
    std::optional<QString> lang;
    std::optional<QString> function;
    std::optional<QString> assistantBotId;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Result<SuggestionMessageModel> fromJson(const QJsonObject &json);
    // Only the present writable fields: id, bot id and dates are read only.
    json::OrderedJson toJson() const;
    bool operator==(const SuggestionMessageModel &) const = default;

    QString titleText() const { return title.value_or(QString()); }
    QString messageText() const { return message.value_or(QString()); }
};

} // namespace exam
