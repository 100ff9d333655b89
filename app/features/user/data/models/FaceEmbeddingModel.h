#pragma once

#include "core/either/Either.h"
#include "features/media_manager/data/models/AttachmentModel.h"
#include "features/user/data/models/UserModel.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace exam {

// One stored face template of a user, with the image it was computed from
// and the cropped face that face verification compares against.
struct FaceEmbeddingModel
{
    std::optional<QString> id;
    std::optional<QStringList> embedding;
    std::optional<QString> modelName;
    std::optional<QString> status;
    std::optional<QString> modelVersion;
    std::optional<QString> quality;
    std::optional<QString> createdAt; // kept as received, not parsed
    std::optional<QString> updatedAt;
    std::optional<QString> deletedAt;
    std::optional<AttachmentModel> image;
    std::optional<AttachmentModel> cropImage;
    std::optional<UserModel> user;

    static Result<FaceEmbeddingModel> fromJson(const QJsonObject &json);
    // Only the present fields, in field order.
    json::OrderedJson toJson() const;
    QString toString() const;

    bool operator==(const FaceEmbeddingModel &) const = default;
};

size_t qHash(const FaceEmbeddingModel &template_, size_t seed = 0);

} // namespace exam
