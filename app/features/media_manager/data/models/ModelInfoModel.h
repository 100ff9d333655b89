#pragma once

#include "core/either/Either.h"
#include "json/OrderedJson.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// One model file the service offers. `name` is the file's name both in the
// download path and in the models folder; `sha1` is compared without regard
// to case.
struct ModelInfoModel
{
    // The largest size a listing may give: far above any model the client
    // runs, and low enough that no sum of listed sizes can overflow.
    static constexpr qint64 maxSize = qint64(4) * 1024 * 1024 * 1024;

    std::optional<QString> name;
    std::optional<QString> sha1;
    std::optional<qint64> size;
    std::optional<QString> description;

    // A size below 0 or above maxSize fails the record.
    static Result<ModelInfoModel> fromJson(const QJsonObject &json);
    // Only the fields that are set, in field order.
    json::OrderedJson toJson() const;
    QString toString() const;

    bool operator==(const ModelInfoModel &) const = default;
};

size_t qHash(const ModelInfoModel &model, size_t seed = 0);

} // namespace exam
