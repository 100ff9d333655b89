#pragma once

#include <windows.h>

namespace exam::embedder {

// The engine's view: a child window whose frames are drawn into an
// off-screen bitmap, so a frame exists even while no window is visible, and
// shown from that bitmap on WM_PAINT.
class View
{
public:
    static View *create(int width, int height);
    ~View();

    HWND window() const { return _window; }
    void drawFrame();
    void reloadFonts();

private:
    View() = default;
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void paint();

    HWND _parking = nullptr; // hidden parent until the host adopts the view
    HWND _window = nullptr;
    HDC _frameDc = nullptr;
    HBITMAP _frame = nullptr;
    HGDIOBJ _previous = nullptr;
    HFONT _font = nullptr;
    int _frameWidth = 0;
    int _frameHeight = 0;
};

} // namespace exam::embedder
