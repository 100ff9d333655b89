#include "features/media_manager/data/models/AttachmentModel.h"

#include "core/helpers/StringMerge.h"
#include "core/models/JsonFields.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace exam {

Result<AttachmentModel> AttachmentModel::fromJson(const QJsonObject &json)
{
    JsonFields fields(json, u"AttachmentModel"_s);
    AttachmentModel model;
    model.id = fields.integer(u"id"_s);
    model.originalName = fields.text(u"originalName"_s);
    model.size = fields.integer(u"size"_s);
    model.blurhash = fields.text(u"blurhash"_s);
    model.mimetype = StringMerge::lookupMimeType(fields.text(u"mimetype"_s));
    if (!fields.ok())
        return failure<AttachmentModel>(fields.error());
    return success(std::move(model));
}

QJsonObject AttachmentModel::toJson() const
{
    return QJsonObject{
        {u"id"_s, json::orNull(id)},
        {u"originalName"_s, json::orNull(originalName)},
        {u"size"_s, json::orNull(size)},
        {u"blurhash"_s, json::orNull(blurhash)},
        {u"mimetype"_s, enumName(mimetype)},
    };
}

QString AttachmentModel::toString() const
{
    return u"AttachmentModel(id: %1, originalName: %2, size: %3, storageType: StorageType.cloud, "
           u"blurhash: %4, mimetype: %5)"_s
        .arg(json::numberOrNull(id), json::textOrNull(originalName), json::numberOrNull(size),
             json::textOrNull(blurhash), enumText(mimetype));
}

size_t qHash(const AttachmentModel &a, size_t seed)
{
    return ::qHashMulti(seed, a.id.value_or(-1), a.originalName.value_or(QString()), a.size.value_or(-1),
                      a.blurhash.value_or(QString()), int(a.mimetype));
}

} // namespace exam
