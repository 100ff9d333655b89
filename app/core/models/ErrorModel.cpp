#include "core/models/ErrorModel.h"

#include "core/models/JsonRead.h"

using namespace Qt::StringLiterals;

namespace exam {

ErrorModel ErrorModel::fromMessage(const QString &text)
{
    return ErrorModel{text, std::nullopt, std::nullopt};
}

Result<ErrorModel> ErrorModel::fromJson(const QJsonObject &json)
{
    auto message = json::readText(json, u"message"_s);
    if (message.isLeft())
        return failure<ErrorModel>(message.left());
    auto error = json::readText(json, u"error"_s);
    if (error.isLeft())
        return failure<ErrorModel>(error.left());
    auto statusCode = json::readInteger(json, u"statusCode"_s);
    if (statusCode.isLeft())
        return failure<ErrorModel>(statusCode.left());
    return success(ErrorModel{message.right(), error.right(), statusCode.right()});
}

QJsonObject ErrorModel::toJson() const
{
    return QJsonObject{
        {u"message"_s, json::orNull(message)},
        {u"error"_s, json::orNull(error)},
        {u"statusCode"_s, statusCode ? QJsonValue(double(*statusCode)) : QJsonValue(QJsonValue::Null)},
    };
}

QString ErrorModel::toString() const
{
    return u"ErrorModel(message: %1, error: %2, statusCode: %3)"_s.arg(
        json::textOrNull(message), json::textOrNull(error), json::numberOrNull(statusCode));
}

ErrorModel ErrorModel::copyWith(std::optional<QString> newMessage, std::optional<QString> newError,
                                std::optional<qint64> newStatusCode) const
{
    return ErrorModel{newMessage ? newMessage : message, newError ? newError : error,
                      newStatusCode ? newStatusCode : statusCode};
}

} // namespace exam
