#pragma once

#include <QByteArray>
#include <QString>

namespace exam {

// One file of the room verification upload: read from `path`, sent under
// the given file name and content type.
struct RoomVerifyFile
{
    QString path;
    QString fileName;
    QByteArray contentType;
};

} // namespace exam
