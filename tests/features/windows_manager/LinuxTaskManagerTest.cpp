/*
 * Exercises LinuxTaskManager against the real /proc and against hand-built process folders. Real
 * sleep children are listed and ended, both directly and through the TaskManager wrapper's
 * synchronous and async calls. A DesktopFixture writes a desktop entry and an icon theme into
 * temporary folders, so the description and icon can be traced back to them. Running commands is
 * checked for starting only real programs, with no shell in between.
 */
#include "features/windows_manager/data/LinuxTaskManager.h"
#include "features/windows_manager/domain/TaskManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

using namespace exam;

namespace {

// First task with that pid, or nothing.
std::optional<Task> findTask(const QList<Task> &tasks, quint32 pid)
{
    for (const Task &task : tasks)
        if (task.pid == pid)
            return task;
    return std::nullopt;
}

// Polls every 20 ms for up to ten seconds. It only sleeps and processes no events, so it suits
// conditions on files, not on queued Qt events.
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// An ASSERT in a void helper only returns from the helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A desktop entry for `sleep` with an icon, in folders of its own.
struct DesktopFixture
{
    QTemporaryDir root;
    QString applications() const { return root.filePath(QStringLiteral("applications")); }
    QString icons() const { return root.filePath(QStringLiteral("icons")); }

    // The desktop entry's Exec names sleep, and a second section carries a different Name that
    // must not be taken. The icon is a single-colour 48 x 48 PNG under hicolor.
    DesktopFixture()
    {
        writeFile(applications() + QStringLiteral("/sleeper.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Test Sleeper\nExec=sleep 30\nIcon=test-sleeper\n"
                  "[Desktop Action Other]\nName=Not this one\n");
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        QDir().mkpath(icons() + QStringLiteral("/hicolor/48x48/apps"));
        image.save(icons() + QStringLiteral("/hicolor/48x48/apps/test-sleeper.png"));
    }
};

} // namespace

TEST(LinuxTaskManager, ListsASpawnedChildWithItsNameAndPidThenEndsIt)
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted(5000));
    const auto pid = static_cast<quint32>(child.processId());

    const TaskManager manager(
        std::make_shared<LinuxTaskManager>(QStringLiteral("/proc"), QStringList{}, QStringList{}));
    const auto tasks = manager.tasksAsync().result();
    ASSERT_TRUE(tasks.has_value());
    const auto task = findTask(*tasks, pid);
    ASSERT_TRUE(task.has_value());
    EXPECT_EQ(task->name, QStringLiteral("sleep"));
    EXPECT_EQ(task->description, QStringLiteral("sleep")); // no desktop entry: the name
    EXPECT_TRUE(task->icon.isEmpty());
    // The test process itself is listed as well.
    EXPECT_TRUE(findTask(*tasks, static_cast<quint32>(QCoreApplication::applicationPid())).has_value());

    EXPECT_TRUE(manager.terminateAsync(pid).result());
    ASSERT_TRUE(child.waitForFinished(5000));
    // Ending sends a signal, which QProcess reports as a crash exit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Ending the same pid again fails once it is gone.
    EXPECT_FALSE(manager.terminate(pid)); // gone
    EXPECT_FALSE(findTask(manager.tasks().value_or(QList<Task>{}), pid).has_value());
}

TEST(LinuxTaskManager, TakesDescriptionAndIconFromTheProgramsDesktopEntry)
{
    DesktopFixture desktop;
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted(5000));

    // Only the fixture's folders are searched for entries and icons.
    const LinuxTaskManager manager(QStringLiteral("/proc"), {desktop.applications()}, {desktop.icons()});
    const auto tasks = manager.tasks();
    ASSERT_TRUE(tasks.has_value());
    const NativeTask *found = nullptr;
    for (const NativeTask &task : *tasks)
        if (task.pid == static_cast<std::uint32_t>(child.processId()))
            found = &task;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->description, u"Test Sleeper");
    // The 48 x 48 PNG comes out as the 32 x 32 icon file of 4286 bytes.
    ASSERT_EQ(found->icon.size(), 4286u); // scaled to 32 x 32
    EXPECT_EQ(std::vector<std::uint8_t>(found->icon.begin(), found->icon.begin() + 6),
              (std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0}));
    // The first pixel is stored blue, green, red, alpha, so the fill (10, 20, 30) reads back
    // reversed.
    EXPECT_EQ(std::vector<std::uint8_t>(found->icon.begin() + 62, found->icon.begin() + 66),
              (std::vector<std::uint8_t>{30, 20, 10, 255}));

    child.kill();
    child.waitForFinished(5000);
}

TEST(LinuxTaskManager, NamesAreTheListingsNamesInItsOrderWithoutDesktopEntries)
{
    // A process folder of its own: executables by link, a kernel thread by
    // its short name, a folder that is no process.
    DesktopFixture desktop;
    QTemporaryDir proc;
    // Each entry becomes a folder with a comm file and, when exe is set, an exe symlink whose
    // target need not exist.
    const struct
    {
        const char *pid;
        const char *exe; // empty: no link, only the short name
        const char *comm;
    } processes[] = {
        {"17", "/usr/bin/sleep", "sleep"},
        {"4", "", "kworker/0:1"},
        {"230", "/opt/Tool/Tool Name (deleted)", "Tool Name"},
        {"self", "/usr/bin/bash", "bash"},
    };
    for (const auto &process : processes) {
        const QString dir = proc.filePath(QString::fromLatin1(process.pid));
        writeFile(dir + QStringLiteral("/comm"), QByteArray(process.comm) + '\n');
        if (*process.exe != '\0')
            ASSERT_TRUE(QFile::link(QString::fromLatin1(process.exe), dir + QStringLiteral("/exe")));
    }

    const LinuxTaskManager manager(proc.path(), {desktop.applications()}, {desktop.icons()});
    const auto tasks = manager.tasks();
    const auto names = manager.names();
    ASSERT_TRUE(tasks.has_value());
    ASSERT_TRUE(names.has_value());
    std::vector<std::u16string> listedNames;
    for (const NativeTask &task : *tasks)
        listedNames.push_back(task.name);
    // names must give the tasks' names in the same order.
    EXPECT_EQ(*names, listedNames);
    std::vector<std::u16string> sorted = *names;
    std::sort(sorted.begin(), sorted.end());
    // Three names, because self is no process. The desktop entry's Test Sleeper never replaces a
    // name here.
    EXPECT_EQ(sorted, (std::vector<std::u16string>{u"Tool Name", u"kworker/0:1", u"sleep"}));

    // A missing process folder gives no names at all, not an empty list.
    EXPECT_FALSE(LinuxTaskManager(QStringLiteral("/nonexistent-proc"), {}, {}).names().has_value());
}

TEST(LinuxTaskManager, ReportsAFailedEnumerationAsNothing)
{
    const LinuxTaskManager manager(QStringLiteral("/nonexistent-proc"), {}, {});
    EXPECT_FALSE(manager.tasks().has_value());
}

TEST(LinuxTaskManager, NeverSignalsProcessGroupsOrEveryProcess)
{
    // Pids that a signal call would read as a group or as every process are refused.
    const LinuxTaskManager manager;
    EXPECT_FALSE(manager.terminate(0));           // would be our own process group
    EXPECT_FALSE(manager.terminate(0xffffffffu)); // -1 as pid_t: every process
    EXPECT_FALSE(manager.terminate(0x80000001u)); // a negative pid_t: a process group
}

TEST(LinuxTaskManager, RunsAProgramWithoutAShellAndRefusesUnknownCommands)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("mark.sh"));
    const QString marker = script + QStringLiteral(".ran");
    // The script touches a file beside itself, since $0 is its own path.
    writeFile(script, "#!/bin/sh\ntouch \"$0.ran\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const TaskManager manager(std::make_shared<LinuxTaskManager>());
    // run reports only that the program started; the marker appears later, hence the wait.
    EXPECT_TRUE(manager.runAsync(script).result());
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(marker); }));

    // Empty, blank, unknown and missing programs all fail. The last command would create injected
    // if a shell read it.
    for (const QString &command :
         {QString(), QStringLiteral("   "), QStringLiteral("no-such-program-for-exam"),
          dir.filePath(QStringLiteral("missing.sh")),
          // Only the first word names the program; no shell reads the rest.
          QStringLiteral("no-such-program-for-exam; touch ") + dir.filePath(QStringLiteral("injected"))}) {
        EXPECT_FALSE(manager.run(command)) << command.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("injected"))));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
