/*
 * Builds, reads, writes and describes the server's error record. fromJson reads through JsonFields
 * in strict mode. toJson writes each field through jsonout, with an empty field written as null.
 * copyWith keeps each field whose replacement is empty.
 */
#include "core/models/ErrorModel.h"

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

using namespace Qt::StringLiterals;

namespace exam {

ErrorModel ErrorModel::fromMessage(const QString &text)
{
    return ErrorModel{text, std::nullopt, std::nullopt};
}

Result<ErrorModel> ErrorModel::fromJson(const QJsonObject &json)
{
    JsonFields fields(json, u"ErrorModel"_s);
    ErrorModel model;
    model.message = fields.text(u"message"_s);
    model.error = fields.text(u"error"_s);
    // Any finite JSON number within the 64-bit range is accepted, truncated toward zero, so 404.7
    // reads as 404.
    model.statusCode = fields.integer(u"statusCode"_s);
    return fields.result(std::move(model));
}

QJsonObject ErrorModel::toJson() const
{
    return QJsonObject{
        {u"message"_s, jsonout::value(message).toJsonValue()},
        {u"error"_s, jsonout::value(error).toJsonValue()},
        {u"statusCode"_s, statusCode ? QJsonValue(double(*statusCode)) : QJsonValue(QJsonValue::Null)},
    };
}

QString ErrorModel::toString() const
{
    return u"ErrorModel(message: %1, error: %2, statusCode: %3)"_s.arg(
        jsonout::textOrNull(message), jsonout::textOrNull(error), jsonout::numberOrNull(statusCode));
}

ErrorModel ErrorModel::copyWith(const std::optional<QString> &newMessage, const std::optional<QString> &newError,
                                std::optional<qint64> newStatusCode) const
{
    // An empty argument keeps the current field, so copyWith cannot clear a field back to empty.
    return ErrorModel{newMessage ? newMessage : message, newError ? newError : error,
                      newStatusCode ? newStatusCode : statusCode};
}

} // namespace exam
