/*
 * Converts face templates between JSON and FaceEmbeddingModel, and gives them a printable form and
 * a hash. fromJson reads each field through one JsonFields, whose result() yields the Result for
 * the filled model. The nested image, crop and user records use their own fromJson. toJson writes
 * the fields back in declaration order and drops absent ones. qHash mixes the plain fields first,
 * then each present nested record.
 */
#include "features/user/data/models/FaceEmbeddingModel.h"

#include "core/models/JsonFields.h"
#include "core/models/JsonOut.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace exam {

Result<FaceEmbeddingModel> FaceEmbeddingModel::fromJson(const QJsonObject &json)
{
    JsonFields f(json, u"FaceEmbeddingModel"_s);
    FaceEmbeddingModel model;
    model.id = f.text(u"id"_s);
    // The embedding is read as a list of texts, not numbers, and is kept that way.
    model.embedding = f.texts(u"embedding"_s);
    model.modelName = f.text(u"modelName"_s);
    model.status = f.text(u"status"_s);
    model.modelVersion = f.text(u"modelVersion"_s);
    model.quality = f.text(u"quality"_s);
    model.createdAt = f.text(u"createdAt"_s);
    model.updatedAt = f.text(u"updatedAt"_s);
    model.deletedAt = f.text(u"deletedAt"_s);
    model.image = f.record<AttachmentModel>(u"image"_s, &AttachmentModel::fromJson);
    model.cropImage = f.record<AttachmentModel>(u"cropImage"_s, &AttachmentModel::fromJson);
    model.user = f.record<UserModel>(u"user"_s, &UserModel::fromJson);
    return f.result(std::move(model));
}

json::OrderedJson FaceEmbeddingModel::toJson() const
{
    return jsonout::presentOnly(json::OrderedJson::object({
        {u"id"_s, jsonout::value(id)},
        {u"embedding"_s, jsonout::value(embedding)},
        {u"modelName"_s, jsonout::value(modelName)},
        {u"status"_s, jsonout::value(status)},
        {u"modelVersion"_s, jsonout::value(modelVersion)},
        {u"quality"_s, jsonout::value(quality)},
        {u"createdAt"_s, jsonout::value(createdAt)},
        {u"updatedAt"_s, jsonout::value(updatedAt)},
        {u"deletedAt"_s, jsonout::value(deletedAt)},
        {u"image"_s, jsonout::value(image)},
        {u"cropImage"_s, jsonout::value(cropImage)},
        {u"user"_s, jsonout::value(user)},
    }));
}

QString FaceEmbeddingModel::toString() const
{
    const auto t = jsonout::textOrNull;
    // Prints the list as [a, b] joined with comma and blank, or null when absent. An empty list
    // prints [].
    const QString list = embedding ? u'[' + embedding->join(u", "_s) + u']' : u"null"_s;
    // The first arg call replaces %1 to %9. That leaves %10 to %12 as the lowest remaining
    // markers, which the second call's three arguments fill.
    return u"FaceEmbeddingModel(id: %1, embedding: %2, modelName: %3, status: %4, modelVersion: %5, "
           u"quality: %6, createdAt: %7, updatedAt: %8, deletedAt: %9, image: %10, cropImage: %11, user: %12)"_s
               .arg(t(id), list, t(modelName), t(status), t(modelVersion), t(quality), t(createdAt), t(updatedAt),
                    t(deletedAt))
               .arg(image ? image->toString() : u"null"_s, cropImage ? cropImage->toString() : u"null"_s,
                    user ? user->toString() : u"null"_s);
}

size_t qHash(const FaceEmbeddingModel &m, size_t seed)
{
    // Absent fields hash as their empty value, so an absent id and an empty-string id hash alike;
    // that only adds collisions.
    seed = qHashMulti(seed, m.id.value_or(QString()), m.embedding.value_or(QStringList()),
                      m.modelName.value_or(QString()), m.status.value_or(QString()), m.modelVersion.value_or(QString()),
                      m.quality.value_or(QString()));
    seed = qHashMulti(seed, m.createdAt.value_or(QString()), m.updatedAt.value_or(QString()),
                      m.deletedAt.value_or(QString()));
    if (m.image)
        seed = qHash(*m.image, seed);
    // XOR-ing the seed with 1 and 2 makes image, crop and user mix in differently, so the same
    // attachment in image or in cropImage tends to give different hashes.
    if (m.cropImage)
        seed = qHash(*m.cropImage, seed ^ 1);
    // The nested user hashes by its id only, as UserModel's qHash does.
    if (m.user)
        seed = qHash(*m.user, seed ^ 2);
    return seed;
}

} // namespace exam
