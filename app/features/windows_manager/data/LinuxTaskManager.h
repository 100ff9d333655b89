#pragma once

#include "features/windows_manager/data/NativeTaskManager.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace exam {

// The running processes of a Linux system, read from /proc. The description
// and icon come from the desktop entry whose program is the process's
// executable, when there is one.
class LinuxTaskManager final : public NativeTaskManager
{
public:
    // `applicationDirs` are searched for desktop entries and `iconDirs` for
    // icon themes; both default to the standard data folders.
    explicit LinuxTaskManager(QString procRoot = QStringLiteral("/proc"),
                              QStringList applicationDirs = defaultApplicationDirs(),
                              QStringList iconDirs = defaultIconDirs());

    std::optional<std::vector<NativeTask>> tasks() const override;
    // Reads no desktop entry and no icon.
    std::optional<std::vector<std::u16string>> names() const override;
    bool terminate(std::uint32_t pid) const override;
    // Starts an executable found on the search path or by its path, with the
    // words after its name as arguments and no shell; a document or an
    // address is handed to the desktop's opener.
    bool run(const std::u16string &command) const override;

    static QStringList defaultApplicationDirs();
    static QStringList defaultIconDirs();

private:
    // Calls `visit` with the pid and name of each process, in the
    // order the system gives them; false when /proc cannot be read.
    bool forEachProcess(const std::function<void(uint pid, const QString &name)> &visit) const;

    QString _procRoot;
    QStringList _applicationDirs;
    QStringList _iconDirs;
};

} // namespace exam
