#pragma once

#include <windows.h>

#include <string>

namespace exam {

// Base of the program's top-level windows: a registered window class, a
// static window procedure that finds the object through the window's user
// data, and creation and destruction hooks for subclasses.
class Win32Window
{
public:
    struct Point
    {
        int x;
        int y;
    };
    struct Size
    {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();

    // Creates the native window, hidden, with origin and size in logical
    // pixels scaled to the monitor's DPI. False when the window or the
    // creation hook fails.
    bool create(const std::wstring &title, const Point &origin, const Size &size);
    bool show();
    void destroy();
    void setChildContent(HWND content);
    RECT clientArea();
    // When true, destroying the native window ends the message loop.
    void setQuitOnClose(bool quitOnClose) { _quitOnClose = quitOnClose; }
    HWND handle() const { return _window; }

protected:
    virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    virtual bool onCreate() { return true; }
    virtual void onDestroy() {}

private:
    friend class WindowClassRegistrar;

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    static Win32Window *fromHandle(HWND window);
    static void updateTheme(HWND window);

    bool _quitOnClose = false;
    HWND _window = nullptr;
    HWND _childContent = nullptr;
};

} // namespace exam
