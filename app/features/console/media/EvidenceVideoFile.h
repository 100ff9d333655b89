#pragma once

#include "shared/http/HttpBodySink.h"

#include <QSaveFile>

#include <memory>

namespace exam {

// Streams a downloaded evidence video to a temporary file beside its place
// in the cache and renames it into place only once complete, so a file at
// that place is always a whole video and a broken download leaves nothing.
class EvidenceVideoFile : public HttpBodySink
{
public:
    // The most an evidence clip may take on disk.
    static constexpr qint64 defaultByteLimit = qint64(256) * 1024 * 1024;

    explicit EvidenceVideoFile(QString path, qint64 byteLimit = defaultByteLimit);

    bool begin(const HttpHeaders &headers, QString *error) override;
    bool write(const QByteArray &chunk, QString *error) override;
    void abandon() override;

    // Renames the complete file into place.
    bool commit(QString *error);

private:
    QString _path;
    std::unique_ptr<QSaveFile> _file;
    qint64 _byteLimit;
    qint64 _written = 0;
};

} // namespace exam
