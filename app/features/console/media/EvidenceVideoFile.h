#pragma once

#include "shared/http/HttpBodySink.h"

#include <QSaveFile>

#include <memory>

namespace exam {

// Streams a downloaded evidence video to a part file beside its place in the
// cache and renames it into place only once complete and only when it is a
// video, so a file at that place is always a whole video and anything else
// (a broken download, an error page answered with status 200) leaves nothing.
// An answer that says it is text or begins unlike any video container is
// refused as soon as that shows.
class EvidenceVideoFile : public HttpBodySink
{
public:
    // The most an evidence clip may take on disk.
    static constexpr qint64 defaultByteLimit = qint64(256) * 1024 * 1024;
    // How many first bytes tell a video container apart.
    static constexpr qsizetype signatureBytes = 12;

    explicit EvidenceVideoFile(QString path, qint64 byteLimit = defaultByteLimit);

    bool begin(const HttpHeaders &headers, QString *error) override;
    bool write(const QByteArray &chunk, QString *error) override;
    void abandon() override;

    // Renames the complete file into place; fails, leaving nothing, when it
    // is no video.
    bool commit(QString *error);

    // Whether the answer was refused for not being a video (by its type or
    // its first bytes), rather than for a broken transfer or a full disk.
    bool refusedAsNoVideo() const { return _notVideo; }

    // Whether `start`, a file's first bytes, begins as one of the containers
    // an evidence clip comes in (MP4 and QuickTime, Matroska and WebM, AVI,
    // MPEG program stream, FLV, Ogg, ASF). Needs signatureBytes of them.
    // MPEG transport streams are left out: their one sync byte is the letter
    // "G", which a text could begin with too.
    static bool looksLikeVideo(const QByteArray &start);
    // Whether a Content-Type says the body is text (HTML, JSON, XML, plain
    // text) and so no video.
    static bool isTextType(const QByteArray &contentType);

private:
    bool refuse(const QString &why, QString *error);

    QString _path;
    std::unique_ptr<QSaveFile> _file;
    qint64 _byteLimit;
    qint64 _written = 0;
    // The first bytes while fewer than signatureBytes have come.
    QByteArray _start;
    bool _checked = false;
    bool _notVideo = false;
};

} // namespace exam
