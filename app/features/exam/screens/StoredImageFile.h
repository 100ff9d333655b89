#pragma once

#include "shared/http/HttpBodySink.h"

#include <QTemporaryFile>

#include <memory>

namespace exam {

// Takes a stored picture's answer into a file of its own in `folder` as it
// arrives, so that the picture is never held whole in memory on its way and
// is handed to an Image by its file's address, with no copy made to do so.
// The client's limits bound the answer; the file goes with this object, or
// as soon as the answer fails.
class StoredImageFile : public HttpBodySink
{
public:
    explicit StoredImageFile(QString folder);

    bool begin(const HttpHeaders &headers, QString *error) override;
    bool write(const QByteArray &chunk, QString *error) override;
    void abandon() override;

    // Once the answer has ended: the file's path, or empty when the answer
    // had no body or the file could not be written.
    QString close();

private:
    QString _folder;
    std::unique_ptr<QTemporaryFile> _file;
};

} // namespace exam
