#pragma once

#include <QString>

#include <optional>

namespace exam {

// What a camera error means to the user, by its code: the line written to
// the log (none for a code the table does not know) and the message shown.
struct CameraErrorText
{
    std::optional<QString> logText;
    QString message;

    static CameraErrorText forCode(const QString &code);
};

} // namespace exam
