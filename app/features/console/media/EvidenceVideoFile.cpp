/*
 * The sink gets begin with the headers and then write for each chunk; the owner later calls
 * commit, or abandon ends it. Each refusal or failure cancels the QSaveFile, so nothing appears at
 * the path. Only refuse sets the flag that tells a not-a-video answer apart from other failures.
 * begin resets all state, so one object can take a new response.
 */
#include "features/console/media/EvidenceVideoFile.h"

using namespace Qt::StringLiterals;

namespace exam {

EvidenceVideoFile::EvidenceVideoFile(QString path, qint64 byteLimit)
    : _path(std::move(path))
    , _byteLimit(byteLimit)
{
}

bool EvidenceVideoFile::isTextType(const QByteArray &contentType)
{
    // "text/html; charset=utf-8" becomes "text/html" and is text, and so is
    // "application/problem+json"; "video/mp4" is not.
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    return type.startsWith("text/") || type.endsWith("/json") || type.endsWith("+json") || type.endsWith("/xml")
           || type.endsWith("+xml") || type.contains("html") || type == "application/javascript";
}

bool EvidenceVideoFile::looksLikeVideo(const QByteArray &start)
{
    if (start.size() < signatureBytes)
        return false;
    // ISO base media (MP4, MOV, 3GP): a box size, then the first box's type.
    const QByteArray box = start.mid(4, 4);
    // A matching box type at bytes 4 to 7 counts, whatever the size field before it holds.
    for (const char *type : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"}) {
        if (box == type)
            return true;
    }
    // Matroska and WebM (EBML), ASF, FLV, Ogg, AVI (RIFF....AVI ), MPEG
    // program stream (pack start code).
    static const QByteArray ebml("\x1A\x45\xDF\xA3", 4);
    static const QByteArray asf("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);
    static const QByteArray pack("\x00\x00\x01\xBA", 4);
    return start.startsWith(ebml) || start.startsWith(asf) || start.startsWith("FLV\x01") || start.startsWith("OggS")
           || (start.startsWith("RIFF") && start.mid(8, 4) == "AVI ") || start.startsWith(pack);
}

bool EvidenceVideoFile::refuse(const QString &why, QString *error)
{
    _notVideo = true;
    *error = why;
    abandon();
    return false;
}

bool EvidenceVideoFile::begin(const HttpHeaders &headers, QString *error)
{
    abandon();
    _written = 0;
    _start.clear();
    _checked = false;
    _notVideo = false;
    // A text Content-Type is refused before any file is created.
    for (const auto &[name, value] : headers) {
        if (name.compare("content-type", Qt::CaseInsensitive) == 0 && isTextType(value))
            return refuse(u"the answer is %1, not a video"_s.arg(QString::fromLatin1(value)), error);
    }
    _file = std::make_unique<QSaveFile>(_path);
    if (!_file->open(QIODevice::WriteOnly)) {
        *error = _file->errorString();
        _file.reset();
        return false;
    }
    return true;
}

bool EvidenceVideoFile::write(const QByteArray &chunk, QString *error)
{
    if (!_file) {
        *error = u"no file open"_s;
        return false;
    }
    // Counted before writing, so the chunk that would pass the limit never reaches the disk.
    _written += chunk.size();
    if (_written > _byteLimit) {
        *error = u"the video is larger than %1 bytes"_s.arg(_byteLimit);
        abandon();
        return false;
    }
    if (!_checked) {
        // Takes only what is still missing: chunks of 5 and 10 bytes add 5, then 7 more, reaching
        // 12 and the check on the second chunk before it is written.
        _start += chunk.left(signatureBytes - _start.size());
        if (_start.size() >= signatureBytes) {
            if (!looksLikeVideo(_start))
                return refuse(u"the answer does not begin as a video does"_s, error);
            _checked = true;
        }
    }
    if (_file->write(chunk) != chunk.size()) {
        *error = _file->errorString();
        abandon();
        return false;
    }
    return true;
}

void EvidenceVideoFile::abandon()
{
    // An uncommitted QSaveFile does not touch the path, so resetting it after cancelWriting leaves
    // whatever was there before.
    if (_file)
        _file->cancelWriting();
    _file.reset();
}

bool EvidenceVideoFile::commit(QString *error)
{
    if (!_file) {
        *error = u"no file open"_s;
        return false;
    }
    // Shorter than any container's signature: no video either.
    if (!_checked)
        return refuse(u"the answer is too short to be a video"_s, error);
    // Only here does the part file replace the path.
    const bool committed = _file->commit();
    if (!committed)
        *error = _file->errorString();
    _file.reset();
    return committed;
}

} // namespace exam
