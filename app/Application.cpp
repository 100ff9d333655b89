#include "Application.h"

#include "EnterPressesButtons.h"
#include "Features.h"
#include "SceneBackend.h"

#include "core/localization/Translator.h"
#include "core/logging/LogFolding.h"
#include "core/providers/ProviderContainer.h"
#include "core/router/ScreenRegistry.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/setting/SettingProviders.h"
#include "features/windows_manager/screens/TaskIconImageProvider.h"
#include "shared/widgets/BlurHash.h"
#include "util/fonts/FontLoader.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTimer>

namespace exam {

namespace {

QUrl mainUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Exam/Main.qml"));
}

// The graphics driver's first use: loading it (some hundred milliseconds)
// and Qt's probe of what it can do, which the first window otherwise pays
// for before it can be drawn. Not where the scene draws in software: that
// would load the driver into the process for nothing, and keep it.
void warmUpGraphics(bool software)
{
    if (!software && QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL)
        QOpenGLContext::supportsThreadedOpenGL();
}

} // namespace

void Application::prepare()
{
    // Before anything a peer can make the client log.
    LogFolding::installForProcess();
    QCoreApplication::setOrganizationName(QStringLiteral("Exam"));
    QCoreApplication::setApplicationName(QStringLiteral("exam"));
    registerFeatures();
    Translator &translator = Translator::instance();
    translator.initialise();
    QGuiApplication::setLayoutDirection(translator.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    FontLoader::loadApplicationFonts();
}

void Application::configureEngine(QQmlEngine &engine)
{
    registerFeatures();
    EnterPressesButtons::install();
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!engine.imageProvider(BlurHash::providerId))
        engine.addImageProvider(BlurHash::providerId, new BlurHashImageProvider);
    if (!engine.imageProvider(TaskIconImageProvider::providerId))
        engine.addImageProvider(TaskIconImageProvider::providerId, new TaskIconImageProvider);
}

void Application::prepareRoot(QQmlApplicationEngine &engine)
{
    configureEngine(engine);
    // Its probe runs in a process of its own while the QML compiles.
    SceneBackend backend;
    const ScreenRegistry &screens = ScreenRegistry::instance();
    for (const QUrl &url : {mainUrl(), screens.urlFor(screens.routeScreen(QStringLiteral("/")))}) {
        // The engine keeps what the component compiled when it goes.
        if (url.isValid())
            const QQmlComponent compiled(&engine, url);
    }
    // The wait hides both; no window exists yet, so the scene back end can
    // still be picked.
    warmUpGraphics(backend.choose());
}

void Application::loadRoot(QQmlApplicationEngine &engine)
{
    configureEngine(engine);
    engine.load(mainUrl());
}

void Application::choosePlatform()
{
#ifdef Q_OS_WIN
    // The client's fonts are WOFF files, which only the FreeType engine reads
    // (the system's engines take TrueType and OpenType alone).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

int Application::run(int argc, char *argv[])
{
    choosePlatform();
    QGuiApplication app(argc, argv);
    prepare();
    // The container outlives the engine: screens release their providers
    // while the engine tears them down.
    ProviderContainer container;
    ProviderContainer::setCurrent(&container);
    // Held for the run, so that the last server-time answer stays.
    const ProviderSubscription settings = container.watch(settingServiceProvider);
    // Sends the signed-in user's exam results that are still on their way,
    // those a previous run left included.
    const ProviderSubscription examResults = container.watch(examResultDeliveryProvider);
    QQmlApplicationEngine engine;
    QTimer::singleShot(startDelayMs, &engine, [&engine] { loadRoot(engine); });
    prepareRoot(engine);
    const int code = QGuiApplication::exec();
    return code;
}

} // namespace exam
