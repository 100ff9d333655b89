#pragma once

#include "core/either/Either.h"
#include "features/assistant/data/ChatEnums.h"
#include "json/OrderedJson.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace exam {

// One piece of a streamed answer (the "stream_message" payload). A "type"
// text outside the three known ones reads as no type; a "type" that is not a
// text fails the record.
struct StreamMessageModel
{
    std::optional<StreamMessageType> type;
    std::optional<QString> pId; // the pId of the question this answers
    std::optional<QString> content;
    std::optional<QString> runId;
    std::optional<QString> messageId;
    std::optional<QDateTime> timestamp;

    static Result<StreamMessageModel> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const StreamMessageModel &) const = default;
};

} // namespace exam
