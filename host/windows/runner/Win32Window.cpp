/*
 * Wraps a Win32 top-level window in an object whose subclasses handle its messages. create()
 * registers the shared window class on first use, scales the requested rectangle by the DPI of the
 * monitor nearest the origin, and passes this through CreateWindowExW. On WM_NCCREATE windowProc
 * stores that pointer in the window's user data, and later messages reach the virtual
 * messageHandler. A count of live objects decides when destroy() unregisters the class. The title
 * bar follows the user's light or dark app theme, read at creation and again on colorization
 * changes.
 */
#include "Win32Window.h"

#include "resource.h"

#include "embedder/embedder.h"

#include <dwmapi.h>

namespace exam {
namespace {

constexpr const wchar_t windowClassName[] = L"RUNNER_WIN32_WINDOW";
// Not in every SDK's headers; the value is fixed by Windows.
constexpr DWORD useImmersiveDarkMode = 20;
constexpr const wchar_t personalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t lightThemeValue[] = L"AppsUseLightTheme";

// The constructor and destructor keep this count, and destroy() unregisters the class only when it
// is zero.
int liveWindows = 0;

// Truncates toward zero, e.g. 15 at a factor of 1.25 gives 18.
int scale(int value, double factor)
{
    return static_cast<int>(value * factor);
}

// Lets the non-client area follow DPI changes on Windows 10 before the
// per-monitor v2 awareness existed; looked up because older user32 lacks it.
void enableFullDpiSupportIfAvailable(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

} // namespace

// Registers the window class on first use and forgets it when the last
// window object is gone.
class WindowClassRegistrar
{
public:
    static WindowClassRegistrar &instance()
    {
        static WindowClassRegistrar registrar;
        return registrar;
    }

    const wchar_t *windowClass()
    {
        if (!_registered) {
            WNDCLASSW wc{};
            wc.style = CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = Win32Window::windowProc;
            wc.cbClsExtra = 0;
            wc.cbWndExtra = 0;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = nullptr;
            wc.lpszMenuName = nullptr;
            wc.lpszClassName = windowClassName;
            RegisterClassW(&wc);
            _registered = true;
        }
        return windowClassName;
    }

    void unregisterWindowClass()
    {
        UnregisterClassW(windowClassName, nullptr);
        _registered = false;
    }

private:
    bool _registered = false;
};

Win32Window::Win32Window()
{
    ++liveWindows;
}

// The count drops before destroy() so that destroying the last object also unregisters the class.
Win32Window::~Win32Window()
{
    --liveWindows;
    destroy();
}

bool Win32Window::create(const std::wstring &title, const Point &origin, const Size &size)
{
    destroy();
    const wchar_t *windowClass = WindowClassRegistrar::instance().windowClass();

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is the 100% scale, so a 144-DPI monitor gives 1.5 and 1280 by 720 becomes 1920 by
    // 1080.
    const double factor = EmbedderGetDpiForMonitor(monitor) / 96.0;

    // Passing this as the creation parameter is what windowProc picks up on WM_NCCREATE; without
    // WS_VISIBLE the window stays hidden until show().
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, scale(origin.x, factor),
                                  scale(origin.y, factor), scale(size.width, factor), scale(size.height, factor),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    updateTheme(window);
    return onCreate();
}

bool Win32Window::show()
{
    return ShowWindow(_window, SW_SHOWNORMAL);
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    // WM_NCCREATE arrives before WM_CREATE, so the object is attached before the messages that
    // matter; any message sent earlier finds no user data and goes to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        auto *that = static_cast<Win32Window *>(create->lpCreateParams);
        enableFullDpiSupportIfAvailable(window);
        that->_window = window;
    } else if (Win32Window *that = fromHandle(window)) {
        return that->messageHandler(window, message, wparam, lparam);
    }
    // WM_NCCREATE also falls through here, because the default procedure must see it for creation
    // to go on.
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first because the window is already being destroyed, so destroy() does not call
        // DestroyWindow on it again.
        _window = nullptr;
        destroy();
        if (_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // lparam points to the rectangle Windows suggests for the new DPI; adopting it keeps the
        // window's logical size on the new monitor.
        const auto *suggested = reinterpret_cast<RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE: {
        const RECT rect = clientArea();
        if (_childContent)
            MoveWindow(_childContent, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        return 0;
    }
    case WM_ACTIVATE:
        // Handing focus to the child on activation lets keyboard input reach the content rather
        // than this frame.
        if (_childContent)
            SetFocus(_childContent);
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        updateTheme(window);
        return 0;
    default:
        return DefWindowProcW(_window, message, wparam, lparam);
    }
}

void Win32Window::destroy()
{
    // The hook runs on every call, even when no native window is left, so it must cope with being
    // called more than once.
    onDestroy();
    if (_window) {
        DestroyWindow(_window);
        _window = nullptr;
    }
    if (liveWindows == 0)
        WindowClassRegistrar::instance().unregisterWindowClass();
}

Win32Window *Win32Window::fromHandle(HWND window)
{
    return reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Win32Window::setChildContent(HWND content)
{
    _childContent = content;
    SetParent(content, _window);
    const RECT frame = clientArea();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(_childContent);
}

RECT Win32Window::clientArea()
{
    RECT frame{};
    GetClientRect(_window, &frame);
    return frame;
}

void Win32Window::updateTheme(HWND window)
{
    DWORD lightMode = 0;
    DWORD size = sizeof(lightMode);
    // A missing key or value, or one that is not a DWORD, returns early and leaves the title bar
    // as it is; a value of 0 means dark apps.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, RRF_RT_REG_DWORD, nullptr,
                                        &lightMode, &size);
    if (status != ERROR_SUCCESS)
        return;
    BOOL dark = lightMode == 0;
    DwmSetWindowAttribute(window, useImmersiveDarkMode, &dark, sizeof(dark));
}

} // namespace exam
