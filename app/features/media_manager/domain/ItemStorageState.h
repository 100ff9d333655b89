#pragma once

#include "core/helpers/FileUploadHelper.h"
#include "shared/http/CancelToken.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace exam {

enum class ItemStorageTaskStatus { initial, loading, success, error, cancelled };
enum class StorageMode { upload, download };

QString toText(ItemStorageTaskStatus status); // "ItemStorageTaskStatus.loading"
QString toText(StorageMode mode);             // "StorageMode.download"

// One transfer of the transfer table.
struct ItemStorageState
{
    QString uuid;
    std::optional<QString> propertyType; // never set
    StorageMode storageMode = StorageMode::download;
    std::optional<QString> errorMessage;
    CancelTokenPtr cancelToken;
    double progress = 0;
    ItemStorageTaskStatus status = ItemStorageTaskStatus::initial;
    QList<PickedFile> localFiles;
    std::optional<QString> downloadPath;
    std::optional<QDateTime> startTime;
    std::optional<QDateTime> endTime;
    std::optional<qint64> totalBytes;
    std::optional<qint64> receivedBytes;
    std::optional<qint64> fileId;
    // The model file a model download fetches, so that a screen follows the
    // progress of that model's own transfer and of no other.
    std::optional<QString> modelName;

    bool operator==(const ItemStorageState &) const = default;
    QString toString() const;
};

size_t qHash(const ItemStorageState &task, size_t seed = 0);

} // namespace exam
