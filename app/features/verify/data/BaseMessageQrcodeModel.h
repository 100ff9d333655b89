#pragma once

#include "core/either/Either.h"
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"
#include "features/verify/data/MessageType.h"
#include "json/OrderedJson.h"

#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <optional>

namespace exam {

// The envelope of every pairing message: its kind and its data, either of
// which may be absent. Both keys are always written, "messageType" first.
template<typename T>
struct BaseMessageQrcodeModel
{
    std::optional<MessageType> messageType;
    std::optional<T> data;

    // Reads "data" with `readData`, given the whole message so that it can
    // choose by the message's kind; a missing or null "data" is never handed
    // to it. A "messageType" outside the three kinds fails the reading.
    using DataReader = std::function<Result<std::optional<T>>(std::optional<MessageType> type, const QJsonValue &data)>;

    static Result<BaseMessageQrcodeModel> fromJson(const QJsonObject &object, const DataReader &readData)
    {
        JsonFields fields(object, QStringLiteral("BaseMessageQrcodeModel"));
        BaseMessageQrcodeModel message;
        message.messageType = fields.enumeration<MessageType>(QStringLiteral("messageType"));
        if (!fields.ok())
            return failure<BaseMessageQrcodeModel>(fields.error());
        const QJsonValue data = object.value(QStringLiteral("data"));
        if (!data.isNull() && !data.isUndefined()) {
            Result<std::optional<T>> read = readData(message.messageType, data);
            if (read.isLeft())
                return failure<BaseMessageQrcodeModel>(read.left());
            message.data = std::move(read.right());
        }
        return success(std::move(message));
    }

    template<typename Writer>
    json::OrderedJson toJson(Writer writeData) const
    {
        return json::OrderedJson::object({
            {QStringLiteral("messageType"), jsonout::value(messageType)},
            {QStringLiteral("data"), data ? json::OrderedJson(writeData(*data)) : json::OrderedJson()},
        });
    }

    json::OrderedJson toJson() const
    {
        return toJson([](const T &value) { return value.toJson(); });
    }

    bool operator==(const BaseMessageQrcodeModel &) const = default;
};

} // namespace exam
