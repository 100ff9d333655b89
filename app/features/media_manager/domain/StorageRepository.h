#pragma once

#include "core/either/Either.h"
#include "features/media_manager/data/models/AttachmentModel.h"
#include "features/media_manager/data/models/ModelInfoModel.h"
#include "shared/http/CancelToken.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace exam {

// Why a transfer ended without a result: a text, or a cancellation through
// the transfer's cancel token (which callers report in their own words).
struct TransferFailure
{
    QString text;
    bool cancelled = false;
    bool operator==(const TransferFailure &) const = default;
};

template<typename T>
using TransferResult = Either<TransferFailure, T>;

// One file of an upload: read from `path`, sent under `fileName`.
struct FilePart
{
    QString path;
    QString fileName;
    bool operator==(const FilePart &) const = default;
};

// A model file written by a download. `sha1` is the digest of what arrived
// (lower-case hex), computed while it streamed in. `placed` is false when the
// digest did not match the expected one: the file was then never put in place.
struct DownloadedModel
{
    QString path;
    QString sha1;
    bool placed = true;
    bool operator==(const DownloadedModel &) const = default;
};

// The stored files and model files of the exam service. Every operation
// answers exactly once, on the UI event loop.
class StorageRepository : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Model progress: the Part's fraction (received ÷ total, or mebibytes
    // received when no length was announced) and the byte counts behind it.
    using ModelProgress = std::function<void(double progress, qint64 received, qint64 total)>;

    using QObject::QObject;

    virtual void downloadFile(qint64 fileId, CancelTokenPtr token, Progress onReceiveProgress,
                              std::function<void(TransferResult<QByteArray>)> done) = 0;
    virtual void addAttachments(CancelTokenPtr token, QList<FilePart> parts, Progress onSendProgress,
                                std::function<void(TransferResult<QList<AttachmentModel>>)> done) = 0;
    virtual void getAvailableModels(std::function<void(Result<QList<ModelInfoModel>>)> done) = 0;
    // Streams the model to a temporary file in `directory` and renames it to
    // `directory`/`name` when it is complete and, when `expectedSha1` is
    // given, its digest matches. Failure texts: "Download cancelled", or
    // "Download failed: " and the reason; nothing is left half-written.
    virtual void downloadModel(CancelTokenPtr token, const QString &name, ModelProgress onProgress,
                               const QString &directory, std::optional<QString> expectedSha1,
                               std::function<void(Result<DownloadedModel>)> done) = 0;
};

} // namespace exam
