/*
 * The main window creates a ViewController, registers the plugins on its engine, embeds the view
 * window and asks for a first frame. The next-frame callback then shows the window.
 */
#include "EngineViewWindow.h"

#include "RegisterNativePlugins.h"

namespace exam {

EngineViewWindow::EngineViewWindow(const EngineProject &project)
    : _project(project)
{
}

EngineViewWindow::~EngineViewWindow()
{
    _controller.reset();
}

// Fails when the engine or view is missing. The view is sized to the client area. Plugins are
// registered before the view is embedded, and forceRedraw leads to the frame whose callback calls
// show.
bool EngineViewWindow::onCreate()
{
    if (!Win32Window::onCreate())
        return false;
    const RECT frame = clientArea();
    _controller = std::make_unique<ViewController>(frame.right - frame.left, frame.bottom - frame.top, _project);
    if (!_controller->engine() || !_controller->view())
        return false;
    registerNativePlugins(_controller->engine());
    setChildContent(_controller->viewWindow());
    EmbedderSetNextFrameCallback(
        _controller->engine(), [](void *self) { static_cast<EngineViewWindow *>(self)->show(); }, this);
    _controller->forceRedraw();
    return true;
}

void EngineViewWindow::onDestroy()
{
    // The controller goes before the base class finishes destruction.
    _controller.reset();
    Win32Window::onDestroy();
}

LRESULT EngineViewWindow::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // The engine and its plugins see every top-level message first.
    if (_controller) {
        LRESULT result = 0;
        if (EmbedderHandleTopLevelWindowMessage(_controller->handle(), window, message, wparam, lparam, &result))
            return result;
    }
    // The engine reloads fonts only when no plugin has consumed WM_FONTCHANGE.
    if (message == WM_FONTCHANGE && _controller)
        EmbedderReloadSystemFonts(_controller->engine());
    return Win32Window::messageHandler(window, message, wparam, lparam);
}

} // namespace exam
