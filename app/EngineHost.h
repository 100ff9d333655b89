#pragma once

#include <memory>
#include <string>
#include <vector>

class QGuiApplication;
class QQmlApplicationEngine;
class QWindow;
struct EmbedderEngineState;

namespace exam {

class ProviderContainer;
class ProviderSubscription;

// The client inside the Windows host program. The host's engine loads the
// library and calls its entry while the host creates its main window; the
// entry builds the application as Application::run does and leaves its event
// loop to a task on the host's message loop, so the host's window and Qt
// share one loop. The client's window goes into the engine's view and
// follows its size; when the host closes, the client ends, and when the
// client quits, it closes the host. The host shows its window once the
// client's window is built and can draw, not before with a placeholder.
class EngineHost
{
public:
    static void start(EmbedderEngineState *engine, int argc, const char **argv);
    ~EngineHost();

private:
    EngineHost() = default;
    void embed(QWindow *window);
    void fitToView();
    void run();
    void engineGone();
    // The engine's frames, held from the start, go on: the host shows its
    // window after the next one. Once.
    void releaseFrames();
    void windowShown();
    void firstFrameSwapped();

    void *_view = nullptr; // the view's HWND
    EmbedderEngineState *_engine = nullptr;
    void (*_holdFrames)(EmbedderEngineState *, int) = nullptr;
    bool _holding = false;
    // Start-up times, in milliseconds since the process was created; -1
    // until they happen.
    double _releasedMs = -1;
    double _shownMs = -1;
    double _firstFrameMs = -1;
    bool _engineGone = false;
    bool _running = false;
    std::vector<std::string> _arguments;
    std::vector<char *> _argv;
    int _argc = 0;
    std::unique_ptr<QGuiApplication> _app;
    std::unique_ptr<ProviderContainer> _container;
    std::unique_ptr<ProviderSubscription> _settings;
    std::unique_ptr<QQmlApplicationEngine> _qml;
    std::unique_ptr<QWindow> _viewWindow;
    QWindow *_window = nullptr;
};

} // namespace exam
