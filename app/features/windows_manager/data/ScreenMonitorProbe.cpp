/*
 * Fills a MonitorReport from Qt's screen list and treats the primary screen as the single physical
 * monitor. The QScreen pointer values serve as handles, so they identify screens only within this
 * run.
 */
#include "features/windows_manager/data/ScreenMonitorProbe.h"

#include <QGuiApplication>
#include <QScreen>

namespace exam {

namespace {

std::uintptr_t handleOf(const QScreen *screen)
{
    return reinterpret_cast<std::uintptr_t>(screen);
}

} // namespace

MonitorReport ScreenMonitorProbe::probe() const
{
    MonitorReport report;
    // Screens exist only in a graphical application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return report;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        report.monitors.push_back(handleOf(screen));
    const QScreen *primary = QGuiApplication::primaryScreen();
    // With no screens the primary is null and its handle is 0. No listed handle matches it, so the
    // report stops after the empty monitor list.
    report.primary = findPrimaryMonitor(report.monitors,
                                        [primary](std::uintptr_t handle) { return handle == handleOf(primary); });
    if (report.primary == 0)
        return report;
    const QRect rect = primary->geometry();
    report.primaryRect = MonitorRect{rect.x(), rect.y(), rect.width(), rect.height()};
    report.physicalCount = 1;
    // Manufacturer and model are joined and trimmed. When both are empty this gives "", and the
    // screen's name is used instead; a model of X alone gives X.
    const QString model = QStringList{primary->manufacturer(), primary->model()}.join(u' ').trimmed();
    report.physical = PhysicalMonitor{handleOf(primary), (model.isEmpty() ? primary->name() : model).toStdString(),
                                      std::nullopt, std::nullopt};
    return report;
}

} // namespace exam
