#pragma once

#include "core/either/Either.h"
#include "core/enums/MimeType.h"
#include "json/OrderedJson.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace exam {

// Where a stored file lives; the server has one kind.
enum class StorageType { cloud };

// A stored file as the server describes it. "mimetype" is read from a MIME
// type text but written as the kind's name, so reading what was written gives
// OTHER: the two directions are deliberately not symmetric.
struct AttachmentModel
{
    std::optional<qint64> id;
    std::optional<QString> originalName;
    std::optional<qint64> size;
    StorageType storageType = StorageType::cloud;
    std::optional<QString> blurhash;
    MimeType mimetype = MimeType::OTHER;

    static Result<AttachmentModel> fromJson(const QJsonObject &json);
    // "id", "originalName", "size", "blurhash", "mimetype" in this order, an
    // empty field as null.
    json::OrderedJson toJson() const;
    QString toString() const;

    bool operator==(const AttachmentModel &) const = default;
};

size_t qHash(const AttachmentModel &attachment, size_t seed = 0);

} // namespace exam
