/*
 * Converts an AttachmentModel from server JSON, back to ordered JSON, to a debug text, and to a
 * hash. fromJson reads each field through a JsonFields reader and hands the model to that reader
 * to form the Result, while toJson writes the same fields in a fixed order.
 */
#include "features/media_manager/data/models/AttachmentModel.h"

#include "core/helpers/StringMerge.h"
#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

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
    // The model goes out only through fields.result, which turns it together with whatever the
    // reader gathered while reading each field into the Result.
    return fields.result(std::move(model));
}

json::OrderedJson AttachmentModel::toJson() const
{
    return json::OrderedJson::object({
        {u"id"_s, jsonout::value(id)},
        {u"originalName"_s, jsonout::value(originalName)},
        {u"size"_s, jsonout::value(size)},
        {u"blurhash"_s, jsonout::value(blurhash)},
        {u"mimetype"_s, enumName(mimetype)},
    });
}

QString AttachmentModel::toString() const
{
    // storageType is printed as fixed text instead of being read from the field; this matches the
    // field because StorageType has only the value cloud.
    return u"AttachmentModel(id: %1, originalName: %2, size: %3, storageType: StorageType.cloud, "
           u"blurhash: %4, mimetype: %5)"_s.arg(jsonout::numberOrNull(id), jsonout::textOrNull(originalName),
                                                jsonout::numberOrNull(size), jsonout::textOrNull(blurhash),
                                                enumText(mimetype));
}

size_t qHash(const AttachmentModel &a, size_t seed)
{
    // Unset fields hash as -1 or an empty string, so equal models (per the defaulted ==) always
    // hash equal. Leaving out storageType cannot make equal models hash differently, since it has
    // one value.
    return ::qHashMulti(seed, a.id.value_or(-1), a.originalName.value_or(QString()), a.size.value_or(-1),
                        a.blurhash.value_or(QString()), int(a.mimetype));
}

} // namespace exam
