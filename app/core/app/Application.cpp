/*
 * Creates the GUI application and QML engine, loads the root QML file one second after start-up,
 * and runs the event loop.
 */
#include "core/app/Application.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTimer>

namespace exam {

int Application::run(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    QTimer::singleShot(1000, &app, [&engine] { engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Exam/Main.qml"))); });
    return app.exec();
}

} // namespace exam
