#include "features/exam/screens/StoredImageFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace exam {

StoredImageFile::StoredImageFile(QString folder)
    : _folder(std::move(folder))
{
}

bool StoredImageFile::begin(const HttpHeaders &headers, QString *error)
{
    Q_UNUSED(headers)
    abandon();
    if (!QDir().mkpath(_folder)) {
        *error = u"the folder %1 cannot be made"_s.arg(QDir::toNativeSeparators(_folder));
        return false;
    }
    // A name of its own for every answer: pictures that were shown stay
    // cached by their address, which must never name another picture.
    _file = std::make_unique<QTemporaryFile>(_folder + u"/picture-XXXXXX"_s);
    // Named now: Qt may make the file without a name (O_TMPFILE) and give
    // it one only when asked, which needs it still open.
    if (!_file->open() || _file->fileName().isEmpty()) {
        *error = _file->errorString();
        _file.reset();
        return false;
    }
    return true;
}

bool StoredImageFile::write(const QByteArray &chunk, QString *error)
{
    if (!_file) {
        *error = u"no file open"_s;
        return false;
    }
    if (_file->write(chunk) != chunk.size()) {
        *error = _file->errorString();
        abandon();
        return false;
    }
    return true;
}

void StoredImageFile::abandon()
{
    _file.reset();
}

QString StoredImageFile::close()
{
    if (!_file)
        return {};
    const bool written = _file->flush() && _file->size() > 0;
    _file->close();
    if (!written) {
        abandon();
        return {};
    }
    return _file->fileName();
}

} // namespace exam
