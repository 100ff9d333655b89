#include "features/app_control/domain/SecurityChecker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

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

// A desktop-like mix: mostly system processes, some that the tables flag.
QStringList thousandNames()
{
    const QStringList pool = {
        u"svchost.exe"_s, u"RuntimeBroker.exe"_s, u"explorer.exe"_s, u"csrss.exe"_s,
        u"dwm.exe"_s,     u"SearchHost.exe"_s,    u"chrome.exe"_s,   u"msedgewebview2.exe"_s,
        u"Code.exe"_s,    u"conhost.exe"_s,       u"lsass.exe"_s,    u"winlogon.exe"_s,
        u"spoolsv.exe"_s, u"MsMpEng.exe"_s,       u"Teams.exe"_s,    u"OneDrive.exe"_s,
        u"sihost.exe"_s,  u"taskhostw.exe"_s,     u"ctfmon.exe"_s,   u"NVDisplay.Container.exe"_s,
    };
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names.append(pool[i % pool.size()]);
    return names;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The manufacturer may be unreadable here; its log line is not a figure.
    QLoggingCategory::setFilterRules(u"exam.warning=false"_s);

    SecurityChecker checker(TaskManager::platform(), ManufacturerQuery::platform());
    int processes = 0;
    const double check = medianMs(21, [&] { processes = checker.performSecurityCheck().result().totalRunningTasks; });

    const QStringList names = thousandNames();
    int warnings = 0;
    const double classify = medianMs(51,
                                     [&] { warnings = int(SecurityChecker::classify(names).securityWarnings.size()); });

    std::printf("security_check_processes: %d\n", processes);
    std::printf("security_check_ms: %.3f\n", check);
    std::printf("classify_1000_names_ms: %.3f\n", classify);
    std::printf("classify_1000_names_warnings: %d\n", warnings);
    return 0;
}
