#pragma once

#include <QString>

namespace exam {

// The folder of the files the client ships beside the program: fonts/ and
// localization/langs/. It is the program's own folder, wherever the program
// was installed; no path of the build machine is compiled in. Programs that
// run from another folder than the client's (the tests) name it before the
// files are first looked up.
class ProgramFolder
{
public:
    // The named folder, else the folder of the running program.
    static QString path();
    // A file or folder in it, by its path relative to it ("fonts").
    static QString filePath(const QString &relative);
    // Names the folder for the rest of the run; an empty path goes back to
    // the program's folder.
    static void setPath(const QString &folder);
};

} // namespace exam
