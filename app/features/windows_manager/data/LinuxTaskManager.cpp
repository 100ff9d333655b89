/*
 * Lists Linux processes by reading the numbered folders under the proc root and naming each one
 * from its exe link or its comm file; it can also kill a process or start a command. tasks()
 * builds a DesktopIndex and an IconCache afresh on every call and passes each process name from
 * forEachProcess() through them to fill in the description and icon. As a result the manager
 * itself holds only the three folder lists it was given. names() walks the same folders without
 * either helper. run() tries a whole executable path, then a program found by its first word, then
 * the xdg-open opener, and never uses a shell.
 */
#ifdef __linux__

#include "features/windows_manager/data/LinuxTaskManager.h"

#include "features/windows_manager/data/IconImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <climits>
#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// What the main group of one desktop file gives: its display name and its icon name. Either may be
// empty.
struct DesktopEntry
{
    QString name;
    QString icon;
};

// The program of an Exec line: its first word, past an `env` prefix.
QString execProgram(const QString &exec)
{
    // Example: "env LANG=C /usr/bin/app --x" splits into env, LANG=C, /usr/bin/app and --x. env
    // and LANG=C are skipped and "app" is returned. Without a leading env, the first word's base
    // name is returned at once. An empty Exec gives an empty name.
    const QStringList words = QProcess::splitCommand(exec);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (i == 0 && QFileInfo(word).fileName() == u"env")
            continue;
        if (i > 0 && QFileInfo(words.first()).fileName() == u"env" && word.contains(u'='))
            continue;
        return QFileInfo(word).fileName();
    }
    return {};
}

// Executable base name -> desktop entry, built once per listing. Earlier
// folders win, as they do for the desktop itself.
class DesktopIndex
{
public:
    // Folders are read in the given order. read() never overwrites a key, so the first folder that
    // names a program keeps it.
    explicit DesktopIndex(const QStringList &dirs)
    {
        for (const QString &dir : dirs) {
            const QStringList files = QDir(dir).entryList({QStringLiteral("*.desktop")}, QDir::Files);
            for (const QString &file : files)
                read(QDir(dir).filePath(file));
        }
    }

    // The pointer refers into this index's own table, so it is valid only while the index lives
    // and stays unchanged.
    const DesktopEntry *find(const QString &program) const
    {
        auto it = _byProgram.constFind(program);
        return it == _byProgram.constEnd() ? nullptr : &*it;
    }

private:
    // Keys are matched by exact prefix, so localised keys such as Name[de]= never match and only
    // the unlocalised value is kept. A key repeated within the group keeps its last value. An
    // unreadable file adds nothing.
    void read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        DesktopEntry entry;
        QString exec;
        QString tryExec;
        bool inMainGroup = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            // Any group header changes the state, so keys in later groups, such as actions, cannot
            // overwrite the main entry.
            if (line.startsWith(u'[')) {
                inMainGroup = line == u"[Desktop Entry]";
                continue;
            }
            if (!inMainGroup)
                continue;
            if (line.startsWith(u"Name="))
                entry.name = line.mid(5);
            else if (line.startsWith(u"Icon="))
                entry.icon = line.mid(5);
            else if (line.startsWith(u"Exec="))
                exec = line.mid(5);
            else if (line.startsWith(u"TryExec="))
                tryExec = line.mid(8);
        }
        // The entry is stored under both its Exec program and its TryExec base name. Empty names
        // are skipped, and a name already known keeps its earlier entry.
        for (const QString &program : {execProgram(exec), QFileInfo(tryExec).fileName()})
            if (!program.isEmpty() && !_byProgram.contains(program))
                _byProgram.insert(program, entry);
    }

    QHash<QString, DesktopEntry> _byProgram;
};

// Icon file bytes by icon name, looked up in the hicolor theme and the
// pixmaps folder; each name is resolved once per listing.
class IconCache
{
public:
    explicit IconCache(QStringList iconDirs)
        : _iconDirs(std::move(iconDirs))
    {
    }

    // Failed lookups are cached as empty bytes too, so an icon missing from every folder is
    // searched only once per listing. An empty icon name returns empty bytes at once.
    QByteArray bytes(const QString &icon)
    {
        if (icon.isEmpty())
            return {};
        auto it = _bytes.constFind(icon);
        if (it != _bytes.constEnd())
            return *it;
        const QString path = locate(icon);
        // A file that exists but cannot be decoded gives a null QImage, which iconFileFromImage()
        // turns into empty bytes.
        QByteArray bytes = path.isEmpty() ? QByteArray() : iconFileFromImage(QImage(path));
        _bytes.insert(icon, bytes);
        return bytes;
    }

private:
    // An absolute icon value is used as given if the file exists. Otherwise each base folder is
    // tried in order. First come the hicolor app icons in the listed sizes, starting with 32x32 to
    // match kIconEdge, then the larger sizes, then the smaller ones. After that comes a plain .png
    // or .xpm file directly in the folder, as a pixmaps folder holds them. The first hit wins.
    QString locate(const QString &icon) const
    {
        if (QDir::isAbsolutePath(icon))
            return QFileInfo::exists(icon) ? icon : QString();
        static const QStringList sizes = {QStringLiteral("32x32"),   QStringLiteral("48x48"),   QStringLiteral("64x64"),
                                          QStringLiteral("128x128"), QStringLiteral("256x256"), QStringLiteral("24x24"),
                                          QStringLiteral("16x16")};
        for (const QString &base : _iconDirs) {
            for (const QString &size : sizes) {
                QString path = base + u"/hicolor/"_s + size + u"/apps/"_s + icon + u".png"_s;
                if (QFileInfo::exists(path))
                    return path;
            }
            for (const QString &suffix : {QStringLiteral(".png"), QStringLiteral(".xpm")}) {
                QString path = base + u'/' + icon + suffix;
                if (QFileInfo::exists(path))
                    return path;
            }
        }
        return {};
    }

    QStringList _iconDirs;
    QHash<QString, QByteArray> _bytes;
};

// Returns empty when the file cannot be opened. Only one line is read, and its newline is trimmed
// off.
QString readFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

// The executable's base name, as the process's exe link names it; the
// kernel's short command name when the link cannot be read (kernel threads,
// other accounts' processes).
QString processName(const QString &processDir)
{
    QString target = QFile::symLinkTarget(processDir + u"/exe"_s);
    if (!target.isEmpty()) {
        // A deleted executable's link ends in " (deleted)", which is ten characters long:
        // "/opt/app (deleted)" becomes "/opt/app" and then "app".
        if (target.endsWith(u" (deleted)"))
            target.chop(10);
        return QFileInfo(target).fileName();
    }
    return readFirstLine(processDir + u"/comm"_s);
}

std::u16string toU16(const QString &text)
{
    return text.toStdU16String();
}

} // namespace

LinuxTaskManager::LinuxTaskManager(QString procRoot, QStringList applicationDirs, QStringList iconDirs)
    : _procRoot(std::move(procRoot))
    , _applicationDirs(std::move(applicationDirs))
    , _iconDirs(std::move(iconDirs))
{
}

QStringList LinuxTaskManager::defaultApplicationDirs()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QStringList LinuxTaskManager::defaultIconDirs()
{
    QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                 QStandardPaths::LocateDirectory);
    dirs += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("pixmaps"),
                                      QStandardPaths::LocateDirectory);
    return dirs;
}

bool LinuxTaskManager::forEachProcess(const std::function<void(uint pid, const QString &name)> &visit) const
{
    QDir proc(_procRoot);
    if (!proc.exists() || !proc.isReadable())
        return false;
    // In the order the system gives them, as the Windows listing does.
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &entry : entries) {
        bool isPid = false;
        // Entries that are not numbers, such as self or sys, fail toUInt() and are skipped.
        const uint pid = entry.toUInt(&isPid);
        if (!isPid)
            continue;
        const QString dir = proc.filePath(entry);
        const QString name = processName(dir);
        // A process whose folder still exists is reported even when its name is empty.
        if (name.isEmpty() && !QFileInfo::exists(dir))
            continue; // ended while we were listing
        visit(pid, name);
    }
    return true;
}

std::optional<std::vector<NativeTask>> LinuxTaskManager::tasks() const
{
    // Both helpers are local to this call, so each listing sees the desktop files and icons as
    // they are now.
    const DesktopIndex desktop(_applicationDirs);
    IconCache icons(_iconDirs);
    std::vector<NativeTask> tasks;
    const bool listed = forEachProcess([&](uint pid, const QString &name) {
        NativeTask task;
        task.pid = pid;
        task.name = toU16(name);
        // A nameless process skips the lookup. Without a matching entry, or with an entry that has
        // no Name, the description falls back to the process name. With no entry, the icon stays
        // empty.
        const DesktopEntry *desktopEntry = name.isEmpty() ? nullptr : desktop.find(name);
        task.description = toU16(desktopEntry && !desktopEntry->name.isEmpty() ? desktopEntry->name : name);
        if (desktopEntry) {
            const QByteArray bytes = icons.bytes(desktopEntry->icon);
            task.icon.assign(bytes.begin(), bytes.end());
        }
        tasks.push_back(std::move(task));
    });
    if (!listed)
        return std::nullopt;
    return tasks;
}

std::optional<std::vector<std::u16string>> LinuxTaskManager::names() const
{
    std::vector<std::u16string> names;
    // Nothing is dropped here, so the result matches what tasks() would list, empty names
    // included.
    if (!forEachProcess([&names](uint, const QString &name) { names.push_back(toU16(name)); }))
        return std::nullopt;
    return names;
}

bool LinuxTaskManager::terminate(std::uint32_t pid) const
{
    // 0 and values that turn negative as pid_t would signal whole process
    // groups, or every process.
    if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX))
        return false;
    // SIGKILL cannot be caught or ignored by the target. The call returns false when kill() fails,
    // for example for lack of permission or when no such process exists.
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

bool LinuxTaskManager::run(const std::u16string &command) const
{
    const QString text = QString::fromStdU16String(command);
    // A blank or all-whitespace command starts nothing.
    if (text.trimmed().isEmpty())
        return false;
    const QFileInfo whole(text);
    // An executable's full path may hold spaces: it runs as it is.
    if (whole.isAbsolute() && whole.isFile() && whole.isExecutable())
        return QProcess::startDetached(text, {});
    // Otherwise the first word names the program and the others are its
    // arguments, split as QProcess::splitCommand() does (double quotes keep
    // spaces together). No shell ever reads the text.
    const QStringList words = QProcess::splitCommand(text);
    if (!words.isEmpty()) {
        const QString &name = words.first();
        const QFileInfo file(name);
        QString program;
        // An absolute first word must itself be an executable file, and a bare name is searched
        // for on PATH. A relative path with a slash, such as ./tool, gives no program and falls
        // through to the opener.
        if (file.isAbsolute())
            program = file.isFile() && file.isExecutable() ? name : QString();
        else if (!name.contains(u'/'))
            program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return QProcess::startDetached(program, words.mid(1));
    }
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode rejects malformed text. Requiring a scheme longer than one letter keeps text like
    // x:y from counting as an address.
    const bool isAddress = url.isValid() && url.scheme().size() > 1;
    // Text that is neither an existing path, relative to the current directory, nor an address is
    // refused before xdg-open is looked for.
    if (!whole.exists() && !isAddress)
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Returns false when xdg-open is not on PATH or cannot be started. The opener's own outcome is
    // not awaited.
    return !opener.isEmpty() && QProcess::startDetached(opener, {text});
}

} // namespace exam

#endif // __linux__
