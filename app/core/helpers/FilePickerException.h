#pragma once

#include <QString>

namespace exam {

// A failure of picking or finding a file. Failures are values here: callers
// get it on the failure side of a result as its text form.
struct FilePickerException
{
    QString message;

    // "FilePickerException: <message>"
    QString toString() const { return QStringLiteral("FilePickerException: ") + message; }
    bool operator==(const FilePickerException &) const = default;
};

} // namespace exam
