// Start-up cost of the client: the time from process start to the launcher's
// first rendered frame, less the one-second wait that start-up requires, and
// the resident memory once the launcher shows. Runs offscreen.
#include "Application.h"

#include "core/providers/ProviderContainer.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Seconds since boot at which this process started, from /proc.
double processStartSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    stat.open(QIODevice::ReadOnly);
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
}

double uptimeSeconds()
{
    QFile uptime(QStringLiteral("/proc/uptime"));
    uptime.open(QIODevice::ReadOnly);
    return uptime.readAll().split(' ').value(0).toDouble();
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    exam::Application::prepare();
    exam::ProviderContainer container;
    exam::ProviderContainer::setCurrent(&container);
    QQmlApplicationEngine engine;
    QTimer::singleShot(exam::Application::startDelayMs, &engine, [&engine] {
        exam::Application::loadRoot(engine);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window) {
            std::fprintf(stderr, "the main window did not load\n");
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &engine,
            [] {
                const double elapsedMs = (uptimeSeconds() - processStartSeconds()) * 1000.0;
                std::printf("startup_overhead_ms: %.0f\n", elapsedMs - exam::Application::startDelayMs);
                std::printf("launcher_rss_mb: %.1f\n", residentMegabytes());
                QCoreApplication::quit();
            },
            Qt::SingleShotConnection);
    });
    return QGuiApplication::exec();
}
