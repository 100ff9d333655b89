#pragma once

#include "core/either/Either.h"
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace exam {

// The envelope in which the server returns one page of a list: the number of
// records of the whole query and the payload.
template<typename T>
struct BaseModel
{
    using Reader = std::function<Result<T>(const QJsonValue &)>;
    using Writer = std::function<QJsonValue(const T &)>;
    using Describer = std::function<QString(const T &)>;

    std::optional<qint64> total;
    std::optional<T> data; // empty when the server sent null or nothing

    // "total" is any JSON number, fraction dropped; "data" goes through the
    // caller's reader unless it is null or missing, and its failure is the
    // reader's text as it is.
    static Result<BaseModel> fromJson(const QJsonObject &json, const Reader &readData)
    {
        JsonFields fields(json, QStringLiteral("BaseModel"));
        BaseModel model{fields.integer(QStringLiteral("total")), std::nullopt};
        if (!fields.ok())
            return failure<BaseModel>(fields.error());
        const QJsonValue data = json.value(QStringLiteral("data"));
        if (!data.isUndefined() && !data.isNull()) {
            auto read = readData(data);
            if (read.isLeft())
                return failure<BaseModel>(read.left());
            model.data = std::move(read.right());
        }
        return success(std::move(model));
    }

    // Both keys are always written; an empty field is written as null.
    QJsonObject toJson(const Writer &writeData) const
    {
        return QJsonObject{
            {QStringLiteral("total"), total ? QJsonValue(double(*total)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("data"), data ? writeData(*data) : QJsonValue(QJsonValue::Null)},
        };
    }

    // "BaseModel<type>(total: 3, data: ...)"; an empty field reads "null".
    QString toString(const QString &typeName, const Describer &describe) const
    {
        return QStringLiteral("BaseModel<%1>(total: %2, data: %3)")
            .arg(typeName, jsonout::numberOrNull(total), data ? describe(*data) : QStringLiteral("null"));
    }

    bool operator==(const BaseModel &) const = default;
};

} // namespace exam
