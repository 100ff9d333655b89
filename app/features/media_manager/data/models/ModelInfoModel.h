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
    std::optional<QString> name;
    std::optional<QString> sha1;
    std::optional<qint64> size;
    std::optional<QString> description;

    static Result<ModelInfoModel> fromJson(const QJsonObject &json);
    // Only the fields that are set, in field order.
    json::OrderedJson toJson() const;
    QString toString() const;

    bool operator==(const ModelInfoModel &) const = default;
};

size_t qHash(const ModelInfoModel &model, size_t seed = 0);

} // namespace exam
