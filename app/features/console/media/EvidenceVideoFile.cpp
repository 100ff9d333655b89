#include "features/console/media/EvidenceVideoFile.h"

using namespace Qt::StringLiterals;

namespace exam {

EvidenceVideoFile::EvidenceVideoFile(QString path, qint64 byteLimit)
    : _path(std::move(path))
    , _byteLimit(byteLimit)
{
}

bool EvidenceVideoFile::begin(const HttpHeaders &headers, QString *error)
{
    Q_UNUSED(headers)
    abandon();
    _file = std::make_unique<QSaveFile>(_path);
    _written = 0;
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
    _written += chunk.size();
    if (_written > _byteLimit) {
        *error = u"the video is larger than %1 bytes"_s.arg(_byteLimit);
        abandon();
        return false;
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
    const bool committed = _file->commit();
    if (!committed)
        *error = _file->errorString();
    _file.reset();
    return committed;
}

} // namespace exam
