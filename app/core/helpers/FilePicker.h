#pragma once

#include "core/either/Either.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace exam {

// The system's file picker. The real one is a QML FileDialog (QmlFilePicker);
// tests give their own.
class FilePicker : public QObject
{
    Q_OBJECT
public:
    // The picked files' local paths (empty when the user cancelled), or a
    // failure text.
    using Done = std::function<void(Result<QStringList>)>;

    using QObject::QObject;

    // Opens the picker for image files, several files allowed.
    virtual void pickImages(Done done) = 0;
};

} // namespace exam
