// The device security check's cost: one whole check on this machine's
// processes, one on a desktop-sized list of 300 processes whose programs have
// desktop entries and icons (a process folder, desktop entries and icon
// theme made for the run), and classifying 1,000 distinct process names.
#include "features/app_control/domain/SecurityChecker.h"
#include "features/windows_manager/data/LinuxTaskManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

template<typename Work>
double medianMs(int runs, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Programs of a busy desktop, Windows and Linux names mixed; a few of them
// are in the tables (browsers, messengers, a recorder).
const QStringList &programs()
{
    static const QStringList list = {
        u"svchost.exe"_s,
        u"RuntimeBroker.exe"_s,
        u"explorer.exe"_s,
        u"csrss.exe"_s,
        u"dwm.exe"_s,
        u"SearchHost.exe"_s,
        u"chrome.exe"_s,
        u"msedgewebview2.exe"_s,
        u"Code.exe"_s,
        u"conhost.exe"_s,
        u"lsass.exe"_s,
        u"winlogon.exe"_s,
        u"spoolsv.exe"_s,
        u"MsMpEng.exe"_s,
        u"Teams.exe"_s,
        u"OneDrive.exe"_s,
        u"sihost.exe"_s,
        u"taskhostw.exe"_s,
        u"ctfmon.exe"_s,
        u"NVDisplay.Container.exe"_s,
        u"systemd"_s,
        u"gnome-shell"_s,
        u"Xwayland"_s,
        u"pipewire"_s,
        u"wireplumber"_s,
        u"nautilus"_s,
        u"gnome-terminal-server"_s,
        u"bash"_s,
        u"firefox"_s,
        u"Web Content"_s,
        u"thunderbird"_s,
        u"evolution-alarm-notify"_s,
        u"tracker-miner-fs-3"_s,
        u"gsd-power"_s,
        u"gsd-media-keys"_s,
        u"ibus-daemon"_s,
        u"NetworkManager"_s,
        u"dbus-daemon"_s,
        u"polkitd"_s,
        u"cupsd"_s,
        u"Telegram"_s,
        u"slack"_s,
        u"obs"_s,
        u"libreoffice"_s,
        u"gedit"_s,
        u"eog"_s,
        u"totem"_s,
        u"rhythmbox"_s,
    };
    return list;
}

// 1,000 different names as a desktop's process list shows them: the
// programs above, then variants of them (helpers, versions, instances).
QStringList distinctNames(int count)
{
    QStringList names = programs().mid(0, count);
    for (int i = int(names.size()); i < count; ++i) {
        const QString &program = programs().at(i % programs().size());
        const bool exe = program.endsWith(u".exe"_s);
        const QString stem = exe ? program.chopped(4) : program;
        names.append(u"%1_helper%2%3"_s.arg(stem).arg(i).arg(exe ? u".exe"_s : QString()));
    }
    return names;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// A process folder of `count` processes running the programs above (some
// many times, as browsers and shells do), with a desktop entry and a 48x48
// icon for every program.
struct Desktop
{
    QTemporaryDir root;
    QString proc() const { return root.filePath(u"proc"_s); }
    QString applications() const { return root.filePath(u"applications"_s); }
    QString icons() const { return root.filePath(u"icons"_s); }

    explicit Desktop(int count)
    {
        for (qsizetype i = 0; i < programs().size(); ++i) {
            const QString icon = u"app-icon-%1"_s.arg(i);
            writeFile(
                applications() + u"/app%1.desktop"_s.arg(i),
                u"[Desktop Entry]\nType=Application\nName=Program %1\nExec=\"/usr/bin/%2\" %%U\nIcon=%3\n"_s.arg(i)
                    .arg(programs().at(i), icon)
                    .toUtf8());
            QImage image(48, 48, QImage::Format_ARGB32);
            image.fill(qRgba(int(i * 5 % 256), 120, 200, 255));
            QDir().mkpath(icons() + u"/hicolor/48x48/apps"_s);
            image.save(icons() + u"/hicolor/48x48/apps/%1.png"_s.arg(icon));
        }
        for (int pid = 1; pid <= count; ++pid) {
            // Low pids spread over every program; the rest crowd on a few.
            const qsizetype program = pid <= programs().size() ? pid - 1 : (pid * 7) % 12;
            const QString dir = proc() + u'/' + QString::number(pid);
            QDir().mkpath(dir);
            QFile::link(u"/usr/bin/"_s + programs().at(program), dir + u"/exe"_s);
            writeFile(dir + u"/comm"_s, programs().at(program).left(15).toUtf8() + '\n');
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The manufacturer may be unreadable here; its log line is not a figure.
    QLoggingCategory::setFilterRules(u"exam.warning=false"_s);
    const ManufacturerQuery::Query manufacturer = ManufacturerQuery::platform();

    int processes = 0;
    const double check = medianMs(
        21, [&] { processes = SecurityChecker::check(TaskManager::platform(), manufacturer).totalRunningTasks; });

    const Desktop desktop(300);
    const TaskManager desktopTasks(std::make_shared<LinuxTaskManager>(
        desktop.proc(), QStringList{desktop.applications()}, QStringList{desktop.icons()}));
    int desktopProcesses = 0;
    int desktopIcons = 0;
    const double listing = medianMs(21, [&] {
        const auto tasks = desktopTasks.tasks();
        desktopIcons = int(
            std::count_if(tasks->begin(), tasks->end(), [](const Task &t) { return !t.icon.isEmpty(); }));
    });
    const double desktopCheck = medianMs(
        21, [&] { desktopProcesses = SecurityChecker::check(desktopTasks, manufacturer).totalRunningTasks; });

    const QStringList names = distinctNames(1000);
    int warnings = 0;
    const double classify = medianMs(51,
                                     [&] { warnings = int(SecurityChecker::classify(names).securityWarnings.size()); });

    std::printf("security_check_processes: %d\n", processes);
    std::printf("security_check_ms: %.3f\n", check);
    std::printf("desktop_check_processes: %d\n", desktopProcesses);
    std::printf("desktop_processes_with_icon: %d\n", desktopIcons);
    std::printf("desktop_listing_with_icons_ms: %.3f\n", listing);
    std::printf("desktop_check_ms: %.3f\n", desktopCheck);
    std::printf("classify_1000_distinct_names_ms: %.3f\n", classify);
    std::printf("classify_1000_distinct_names_warnings: %d\n", warnings);
    return 0;
}
