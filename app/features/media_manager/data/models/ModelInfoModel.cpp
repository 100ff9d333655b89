#include "features/media_manager/data/models/ModelInfoModel.h"

#include "core/models/JsonFields.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace exam {

Result<ModelInfoModel> ModelInfoModel::fromJson(const QJsonObject &json)
{
    JsonFields fields(json, u"ModelInfoModel"_s);
    ModelInfoModel model;
    model.name = fields.text(u"name"_s);
    model.sha1 = fields.text(u"sha1"_s);
    model.size = fields.integer(u"size"_s);
    model.description = fields.text(u"description"_s);
    if (!fields.ok())
        return failure<ModelInfoModel>(fields.error());
    return success(std::move(model));
}

QJsonObject ModelInfoModel::toJson() const
{
    QJsonObject json;
    if (name)
        json.insert(u"name"_s, *name);
    if (sha1)
        json.insert(u"sha1"_s, *sha1);
    if (size)
        json.insert(u"size"_s, *size);
    if (description)
        json.insert(u"description"_s, *description);
    return json;
}

QString ModelInfoModel::toString() const
{
    return u"ModelInfoModel(name: %1, sha1: %2, size: %3, description: %4)"_s
        .arg(json::textOrNull(name), json::textOrNull(sha1), json::numberOrNull(size), json::textOrNull(description));
}

size_t qHash(const ModelInfoModel &m, size_t seed)
{
    return qHashMulti(seed, m.name.value_or(QString()), m.sha1.value_or(QString()), m.size.value_or(-1),
                      m.description.value_or(QString()));
}

} // namespace exam
