#include "EngineHost.h"

#include "Application.h"

#include "core/helpers/ProcessClock.h"
#include "core/logging/Logger.h"
#include "core/providers/ProviderContainer.h"
#include "embedder/embedder.h"
#include "features/setting/SettingProviders.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace exam {

namespace {

// How long the host's window waits for the client's first frame.
constexpr int firstFrameWaitMs = 10000;

EngineHost *host = nullptr;

// The embedding library is looked up at run time rather than linked, so that
// the library also loads where no host runs it (its tests).
template<typename Function>
Function embedder(const char *name)
{
    HMODULE library = GetModuleHandleW(L"embedder.dll");
    return library ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(library, name))) : nullptr;
}

} // namespace

void EngineHost::start(EmbedderEngineState *engine, int argc, const char **argv)
{
    const auto viewWindow = embedder<HWND (*)(EmbedderEngineRef)>("EmbedderGetEngineViewWindow");
    const auto getRegistrar = embedder<decltype(&EmbedderGetPluginRegistrar)>("EmbedderGetPluginRegistrar");
    const auto onDestroyed = embedder<decltype(&EmbedderRegistrarSetDestructionHandler)>(
        "EmbedderRegistrarSetDestructionHandler");
    const auto onWindowMessage = embedder<decltype(&EmbedderRegistrarSetWindowProcDelegate)>(
        "EmbedderRegistrarSetWindowProcDelegate");
    const auto postTask = embedder<decltype(&EmbedderPostTask)>("EmbedderPostTask");
    // Optional: without it the host shows its window on its own first frame.
    const auto holdFrames = embedder<decltype(&EmbedderHoldFrames)>("EmbedderHoldFrames");
    if (host || !engine || !viewWindow || !getRegistrar || !onDestroyed || !onWindowMessage || !postTask) {
        std::fputs("exam: not started by a host program that can embed it\n", stderr);
        return;
    }
    // The engine frees the library when it ends; the client's objects and
    // Qt's own outlive that moment, so the library stays loaded.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&EngineHost::start), &self);

    host = new EngineHost();
    host->_view = viewWindow(engine);
    host->_engine = engine;
    host->_holdFrames = holdFrames;
    // The host shows its window after the engine's next frame, which would
    // be the engine's own placeholder, seconds before the client draws: the
    // engine's frames wait until the client's window can draw.
    if (holdFrames) {
        holdFrames(engine, TRUE);
        host->_holding = true;
    }
    // Qt takes the program's name first; the engine passes only what follows it.
    host->_arguments.emplace_back("exam");
    for (int i = 0; i < argc; ++i)
        host->_arguments.emplace_back(argv && argv[i] ? argv[i] : "");
    for (std::string &argument : host->_arguments)
        host->_argv.push_back(argument.data());
    host->_argv.push_back(nullptr);
    host->_argc = static_cast<int>(host->_arguments.size());

    EmbedderPluginRegistrarRef registrar = getRegistrar(engine, "ExamApplication");
    onDestroyed(registrar, [](EmbedderPluginRegistrarRef) {
        if (host)
            host->engineGone();
    });
    onWindowMessage(
        registrar,
        [](HWND, UINT message, WPARAM wparam, LPARAM, void *, LRESULT *) -> BOOL {
            if (host && message == WM_SHOWWINDOW && wparam)
                host->windowShown();
            // The host fits its view to the window after offering the
            // message, so the client follows once it is done.
            if (host && host->_app && (message == WM_SIZE || message == WM_DPICHANGED))
                QMetaObject::invokeMethod(
                    host->_app.get(),
                    [] {
                        if (host)
                            host->fitToView();
                    },
                    Qt::QueuedConnection);
            return FALSE;
        },
        nullptr);

    Application::choosePlatform();
    host->_app = std::make_unique<QGuiApplication>(host->_argc, host->_argv.data());
    // A client that never draws (its window does not load, or never gets a
    // frame out) still gets a window: the host's, with its placeholder.
    QTimer::singleShot(firstFrameWaitMs, host->_app.get(), [] {
        if (host && host->_holding) {
            logger().warning(QStringLiteral("The window shows without the client's first frame"),
                             QStringLiteral("none within %1 ms").arg(firstFrameWaitMs));
            host->releaseFrames();
        }
    });
    Application::prepare();
    host->_container = std::make_unique<ProviderContainer>();
    ProviderContainer::setCurrent(host->_container.get());
    host->_settings = std::make_unique<ProviderSubscription>(host->_container->watch(settingServiceProvider));
    host->_qml = std::make_unique<QQmlApplicationEngine>();
    QObject::connect(host->_qml.get(), &QQmlApplicationEngine::objectCreated, host->_qml.get(), [](QObject *object) {
        if (!object)
            host->releaseFrames(); // the window failed to load
        host->embed(qobject_cast<QWindow *>(object));
    });
    QQmlApplicationEngine *qml = host->_qml.get();
    QTimer::singleShot(Application::startDelayMs, qml, [qml] { Application::loadRoot(*qml); });
    Application::prepareRoot(*qml);
    // The event loop runs as the host's first task, once the host has its
    // window and runs its own message loop.
    postTask(
        engine,
        [](void *) {
            if (host)
                host->run();
        },
        nullptr);
}

EngineHost::~EngineHost()
{
    // In the order Application::run ends them.
    _qml.reset();
    _settings.reset();
    _container.reset();
    _viewWindow.reset();
    _app.reset();
}

void EngineHost::embed(QWindow *window)
{
    if (!window || _window || !_view)
        return;
    _window = window;
    _viewWindow.reset(QWindow::fromWinId(reinterpret_cast<WId>(_view)));
    _window->setFlags(Qt::FramelessWindowHint);
    _window->setParent(_viewWindow.get());
    fitToView();
    _window->show();
    if (auto *quick = qobject_cast<QQuickWindow *>(_window)) {
        QObject::connect(
            quick, &QQuickWindow::frameSwapped, quick,
            [] {
                if (host)
                    host->firstFrameSwapped();
            },
            Qt::SingleShotConnection);
    }
    // A window inside a hidden host window is not exposed, and Qt draws no
    // frame until it is: the client's window is built, so the host may
    // show it now, and Qt draws the first frame as the window appears.
    if (!_window->isExposed())
        releaseFrames();
}

void EngineHost::releaseFrames()
{
    if (!_holding || _engineGone)
        return;
    _holding = false;
    _releasedMs = millisecondsSinceProcessStart();
    _holdFrames(_engine, FALSE);
}

void EngineHost::windowShown()
{
    if (_shownMs < 0)
        _shownMs = millisecondsSinceProcessStart();
}

void EngineHost::firstFrameSwapped()
{
    _firstFrameMs = millisecondsSinceProcessStart();
    // A host that lets the client draw before it shows its window (an
    // exposed window) shows it with that frame.
    releaseFrames();
    logger().info(QStringLiteral("Start-up"),
                  QStringLiteral("window released at %1 ms, shown at %2 ms, first frame at %3 ms after the start")
                      .arg(qRound(_releasedMs))
                      .arg(qRound(_shownMs))
                      .arg(qRound(_firstFrameMs)));
}

void EngineHost::fitToView()
{
    if (!_window || !_view || _engineGone)
        return;
    RECT client{};
    GetClientRect(static_cast<HWND>(_view), &client);
    const qreal ratio = _window->devicePixelRatio();
    _window->setGeometry(0, 0, qRound(client.right / ratio), qRound(client.bottom / ratio));
}

void EngineHost::run()
{
    _running = true;
    const int code = QGuiApplication::exec();
    _running = false;
    const bool engineGone = _engineGone;
    const HWND topLevel = engineGone ? nullptr : GetAncestor(static_cast<HWND>(_view), GA_ROOT);
    host = nullptr;
    delete this;
    if (engineGone) {
        // Qt's loop may have taken the host's quit message.
        PostQuitMessage(code);
    } else if (topLevel) {
        PostMessageW(topLevel, WM_CLOSE, 0, 0);
    }
}

void EngineHost::engineGone()
{
    _engineGone = true;
    // The view goes with the engine: the client's window leaves it first.
    if (_window) {
        _window->hide();
        _window->setParent(nullptr);
    }
    if (_running)
        QCoreApplication::quit();
}

} // namespace exam
