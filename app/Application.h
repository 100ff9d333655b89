#pragma once

class QQmlApplicationEngine;
class QQmlEngine;

namespace exam {

// Start-up of the client, strictly in order: the translation layer, the
// fonts, a one-second wait, then the root (the provider container around the
// application window, whose first route is the launcher).
class Application
{
public:
    static int run(int argc, char *argv[]);

    // The steps of run(), for programs that measure start-up and for the
    // Windows host program's entry. Before the application object exists.
    static void choosePlatform();
    // After it exists.
    static void prepare();
    // During the wait: configures the engine, compiles the main window's
    // and the launcher's QML, picks the scene back end and, where the
    // scene draws with the graphics processor, loads its driver, so that
    // only building them and drawing are left after it. Builds no object, and must come before the first window.
    static void prepareRoot(QQmlApplicationEngine &engine);
    static void loadRoot(QQmlApplicationEngine &engine);
    // Registers the features and lets every QML file import the
    // application's modules ("Exam", "Exam.Core", ...). Once per engine is
    // enough; again changes nothing.
    static void configureEngine(QQmlEngine &engine);

    static constexpr int startDelayMs = 1000;
};

} // namespace exam
