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

// An entry of the model list that cannot be used, and why. `name` is the
// listed name, or empty when the entry has none that reads.
struct RejectedModel
{
    enum class Reason {
        InvalidValues, // a field of the wrong kind or outside its range
        UnusableName,  // no plain file name, or one Windows reserves or alters
        Duplicate,     // a name listed before
    };
    QString name;
    Reason reason = Reason::InvalidValues;
    QString detail; // for the log
    bool operator==(const RejectedModel &) const = default;
};

// The model list as read: the usable entries in the service's order, and
// the entries left out.
struct ModelListing
{
    QList<ModelInfoModel> models;
    QList<RejectedModel> rejected;
    bool operator==(const ModelListing &) const = default;
};

// The stored files and model files of the exam service. Every operation
// answers exactly once, on the UI event loop.
class StorageRepository : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Model progress: the value the download indicator shows (received ÷
    // total, or the mebibytes received when the server announced no length)
    // and the byte counts behind it.
    using ModelProgress = std::function<void(double progress, qint64 received, qint64 total)>;

    using QObject::QObject;

    virtual void downloadFile(qint64 fileId, CancelTokenPtr token, Progress onReceiveProgress,
                              std::function<void(TransferResult<QByteArray>)> done) = 0;
    virtual void addAttachments(CancelTokenPtr token, QList<FilePart> parts, Progress onSendProgress,
                                std::function<void(TransferResult<QList<AttachmentModel>>)> done) = 0;
    // A list that does not read fails; entries that do not are left out
    // (ModelListing::rejected), each logged with its reason.
    virtual void getAvailableModels(std::function<void(Result<ModelListing>)> done) = 0;
    // Streams the model to "<name>.part" in `directory` and renames it to
    // `directory`/`name` when it is complete and, when `expectedSha1` is
    // given, its digest matches. The transfer is bounded: by the listed size
    // and a small margin, or without one by a fixed ceiling; an answer that
    // announces or sends more is stopped. Failure texts: "Download
    // cancelled", a limit text from the translation tables, or "Download
    // failed: " and the reason; nothing is left half-written.
    virtual void downloadModel(CancelTokenPtr token, const QString &name, ModelProgress onProgress,
                               const QString &directory, std::optional<QString> expectedSha1,
                               std::optional<qint64> listedSize, std::function<void(Result<DownloadedModel>)> done) = 0;
};

} // namespace exam
