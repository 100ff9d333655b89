#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QJsonObject>
#include <QList>

namespace exam {

// The "messages_read" payload; both keys are required.
struct MarkReadModel
{
    QList<qint64> messageIds;
    qint64 readBy = 0;

    static Result<MarkReadModel> fromJson(const QJsonObject &json);
    json::OrderedJson toJson() const;
    QString toString() const;
    bool operator==(const MarkReadModel &) const = default;
};

} // namespace exam
