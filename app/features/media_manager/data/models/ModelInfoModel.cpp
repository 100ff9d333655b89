/*
 * Reads a listed model file's name, digest, size and description from JSON through JsonFields,
 * writes back only the fields that are set, and gives a debug text and a hash that agrees with the
 * defaulted ==.
 */
#include "features/media_manager/data/models/ModelInfoModel.h"

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace exam {

Result<ModelInfoModel> ModelInfoModel::fromJson(const QJsonObject &json)
{
    JsonFields fields(json, u"ModelInfoModel"_s);
    ModelInfoModel model;
    model.name = fields.text(u"name"_s);
    model.sha1 = fields.text(u"sha1"_s);
    // Bounded to 0…maxSize (4 × 1024³ = 4294967296 bytes). For example, a listed size of 5 GiB, or
    // -1, fails the record instead of being clamped.
    model.size = fields.integer(u"size"_s, 0, maxSize);
    model.description = fields.text(u"description"_s);
    return fields.result(std::move(model));
}

json::OrderedJson ModelInfoModel::toJson() const
{
    return jsonout::presentOnly(json::OrderedJson::object({
        {u"name"_s, jsonout::value(name)},
        {u"sha1"_s, jsonout::value(sha1)},
        {u"size"_s, jsonout::value(size)},
        {u"description"_s, jsonout::value(description)},
    }));
}

QString ModelInfoModel::toString() const
{
    return u"ModelInfoModel(name: %1, sha1: %2, size: %3, description: %4)"_s.arg(
        jsonout::textOrNull(name), jsonout::textOrNull(sha1), jsonout::numberOrNull(size),
        jsonout::textOrNull(description));
}

size_t qHash(const ModelInfoModel &m, size_t seed)
{
    // An unset size hashes like a size of -1 and an unset text like an empty one; equal models
    // still always hash equal.
    return qHashMulti(seed, m.name.value_or(QString()), m.sha1.value_or(QString()), m.size.value_or(-1),
                      m.description.value_or(QString()));
}

} // namespace exam
