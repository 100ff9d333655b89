#pragma once

#include "features/media_manager/domain/StorageRepository.h"
#include "shared/http/HttpBodySink.h"

#include <QCryptographicHash>
#include <QSaveFile>

#include <memory>

namespace exam {

// Writes a model file as it arrives: into a temporary file beside the
// target, hashing every chunk on the way, so that the file is never read
// back and never seen half-written. finish() renames it into place.
class ModelFileSink : public HttpBodySink
{
public:
    static constexpr double mebibyte = 1'048'576.0;

    ModelFileSink(QString targetPath, CancelTokenPtr token, StorageRepository::ModelProgress onProgress);
    ~ModelFileSink() override;

    bool begin(const HttpHeaders &headers, QString *error) override;
    bool write(const QByteArray &chunk, QString *error) override;

    // Completes the file: without an expected digest, or with a matching
    // one, it is renamed to the target; a mismatch discards it and removes
    // any older file at the target (it was to be replaced as invalid).
    Result<DownloadedModel> finish(const std::optional<QString> &expectedSha1);
    // Drops what was written; the target is left as it was.
    void discard();

private:
    void report();

    QString _targetPath;
    CancelTokenPtr _token;
    StorageRepository::ModelProgress _onProgress;
    std::unique_ptr<QSaveFile> _file;
    QCryptographicHash _hash{QCryptographicHash::Sha1};
    qint64 _total = 0;
    qint64 _received = 0;
};

} // namespace exam
