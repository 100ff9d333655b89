/*
 * Creates the view as a child of a hidden popup window, draws each frame into a memory bitmap
 * sized to the client area, and copies that bitmap on WM_PAINT. windowProc binds the View to its
 * window at WM_NCCREATE, and afterwards paint, resize and focus messages are handled through it.
 * drawFrame rebuilds the bitmap only when the size changes. The destructor restores the DC's
 * original bitmap before releasing the GDI objects.
 */
#include "View.h"

namespace exam::embedder {
namespace {

const wchar_t viewClass[] = L"EmbedderView";
const wchar_t parkingClass[] = L"EmbedderViewParking";

// Registers only the parking class, with DefWindowProcW; the flag is set whatever the result.
void registerClasses()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW wc{};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = parkingClass;
    RegisterClassW(&wc);
    registered = true;
}

} // namespace

View *View::create(int width, int height)
{
    registerClasses();
    // The view class is registered apart from the parking class and is retried if registration
    // failed.
    static bool viewRegistered = false;
    if (!viewRegistered) {
        WNDCLASSW wc{};
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpfnWndProc = windowProc;
        wc.lpszClassName = viewClass;
        viewRegistered = RegisterClassW(&wc) != 0;
    }
    auto *view = new View();
    // A 1x1 popup without WS_VISIBLE stays hidden but can parent the child view.
    view->_parking = CreateWindowExW(0, parkingClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    if (view->_parking) {
        // view is the creation parameter that windowProc stores at WM_NCCREATE.
        view->_window = CreateWindowExW(0, viewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                                        view->_parking, nullptr, GetModuleHandleW(nullptr), view);
    }
    if (!view->_window) {
        // The destructor also destroys a parking window that was created.
        delete view;
        return nullptr;
    }
    view->reloadFonts();
    return view;
}

// Clearing the user data first keeps messages sent during DestroyWindow away from the dying View.
// The child window goes before its parent.
View::~View()
{
    if (_window) {
        SetWindowLongPtrW(_window, GWLP_USERDATA, 0);
        DestroyWindow(_window);
    }
    if (_parking)
        DestroyWindow(_parking);
    if (_frameDc) {
        SelectObject(_frameDc, _previous);
        DeleteDC(_frameDc);
    }
    if (_frame)
        DeleteObject(_frame);
    if (_font)
        DeleteObject(_font);
}

void View::reloadFonts()
{
    if (_font)
        DeleteObject(_font);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    _font = CreateFontIndirectW(&metrics.lfMessageFont);
}

// Sizes are clamped to at least 1, so a 0x0 client area gets a 1x1 bitmap. The first bitmap saves
// the DC's original object in _previous. Later ones delete the replaced frame only after the new
// one is selected.
void View::drawFrame()
{
    RECT client{};
    GetClientRect(_window, &client);
    const int width = client.right > 0 ? client.right : 1;
    const int height = client.bottom > 0 ? client.bottom : 1;
    if (!_frameDc || width != _frameWidth || height != _frameHeight) {
        HDC screen = GetDC(nullptr);
        if (!_frameDc)
            _frameDc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(_frameDc, bitmap);
        if (_frame)
            DeleteObject(_frame);
        else
            _previous = old;
        _frame = bitmap;
        _frameWidth = width;
        _frameHeight = height;
    }
    RECT all{0, 0, width, height};
    HBRUSH background = CreateSolidBrush(RGB(0x1e, 0x1f, 0x24));
    FillRect(_frameDc, &all, background);
    DeleteObject(background);
    // Selected on every frame because reloadFonts may have replaced _font.
    SelectObject(_frameDc, _font);
    SetBkMode(_frameDc, TRANSPARENT);
    SetTextColor(_frameDc, RGB(0xe8, 0xe8, 0xe8));
    DrawTextW(_frameDc, L"exam", -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // FALSE skips erasing; paint copies the whole frame.
    InvalidateRect(_window, nullptr, FALSE);
}

void View::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(_window, &ps);
    // Before the first frame there is no DC, and nothing is copied.
    if (_frameDc)
        BitBlt(dc, 0, 0, _frameWidth, _frameHeight, _frameDc, 0, 0, SRCCOPY);
    EndPaint(_window, &ps);
}

LRESULT CALLBACK View::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Messages before WM_NCCREATE, or after the destructor clears the data, see null and get
    // default handling.
    auto *view = reinterpret_cast<View *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (view) {
        switch (message) {
        case WM_PAINT:
            view->paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFOCUS:
            // An application drawing its own window into the view gets the
            // keyboard with the view.
            if (HWND content = GetWindow(window, GW_CHILD)) {
                SetFocus(content);
                return 0;
            }
            break;
        case WM_SIZE:
            // A resize redraws only once a first frame exists.
            if (view->_frameDc)
                view->drawFrame();
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace exam::embedder
