#include "core/helpers/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace exam {

namespace {

QString &namedFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ProgramFolder::path()
{
    // On Windows Qt asks the system for the program's path in UTF-16, so a
    // folder named in any script is found as it is.
    return namedFolder().isEmpty() ? QCoreApplication::applicationDirPath() : namedFolder();
}

QString ProgramFolder::filePath(const QString &relative)
{
    return QDir(path()).filePath(relative);
}

void ProgramFolder::setPath(const QString &folder)
{
    namedFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace exam
