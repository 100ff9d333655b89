#pragma once

#include "core/either/Either.h"
#include "core/helpers/FilePicker.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace exam {

// A file the user picked.
struct PickedFile
{
    QString path;    // full path
    QString name;    // file name
    qint64 size = 0; // bytes; 0 when the file cannot be found
    bool operator==(const PickedFile &) const = default;
};

class FileUploadHelper
{
public:
    // The picked files, nothing when the user cancelled or picked none, or a
    // failure text "FilePickerException: ...". Completes on the event loop.
    using PickDone = std::function<void(Result<std::optional<QList<PickedFile>>>)>;
    static void pickMultipleFiles(FilePicker &picker, PickDone done);

    // Whether a file exists at the path; false when the test itself fails.
    // Completes on the next event-loop turn.
    static void fileExists(const QString &path, QObject *context, std::function<void(bool)> done);
};

} // namespace exam
