// The window base class on its own, with a window of the test's.
#include "Win32Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The class name that Win32Window registers, checked through GetClassInfoW.
constexpr wchar_t windowClass[] = L"RUNNER_WIN32_WINDOW";

// Counts how often the base class calls its create and destroy hooks.
class TestWindow : public exam::Win32Window
{
public:
    int creations = 0;
    int destructions = 0;

protected:
    bool onCreate() override
    {
        ++creations;
        // Returning true lets create() finish.
        return true;
    }
    void onDestroy() override { ++destructions; }
};

bool classRegistered()
{
    WNDCLASSW info{};
    return GetClassInfoW(GetModuleHandleW(nullptr), windowClass, &info) != FALSE;
}

// Dispatches queued messages until the queue is empty or a WM_QUIT turns up. It returns true only
// in the second case.
bool quitPosted()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return true;
        DispatchMessageW(&msg);
    }
    return false;
}

// Maps the window's screen rectangle into its parent's client coordinates (the RECT read as two
// POINTs), so it can be compared with clientArea().
RECT rectOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

bool operator==(const RECT &a, const RECT &b)
{
    return EqualRect(&a, &b);
}

} // namespace

TEST(Win32Window, classIsRegisteredOnceAndGoesWithTheLastWindowObject)
{
    auto first = std::make_unique<TestWindow>();
    auto second = std::make_unique<TestWindow>();
    ASSERT_TRUE(first->create(L"first", {10, 10}, {200, 100}));
    ASSERT_TRUE(second->create(L"second", {20, 20}, {200, 100}));
    EXPECT_EQ(first->creations, 1);
    // create() leaves the window hidden.
    EXPECT_FALSE(IsWindowVisible(first->handle()));
    EXPECT_TRUE(classRegistered());

    first.reset();
    EXPECT_TRUE(classRegistered());
    EXPECT_TRUE(IsWindow(second->handle()));
    second.reset();
    // The class is unregistered only when the last window object is gone.
    EXPECT_FALSE(classRegistered());
}

TEST(Win32Window, destroyingTheNativeWindowEndsTheLoopOnlyWhenAsked)
{
    for (bool quitOnClose : {false, true}) {
        TestWindow window;
        ASSERT_TRUE(window.create(L"w", {10, 10}, {200, 100}));
        window.setQuitOnClose(quitOnClose);
        const int hooksBefore = window.destructions; // create() also clears what came before
        DestroyWindow(window.handle());
        EXPECT_EQ(window.handle(), nullptr);
        EXPECT_EQ(window.destructions, hooksBefore + 1);
        EXPECT_EQ(quitPosted(), quitOnClose);
    }
}

TEST(Win32Window, childContentFillsTheClientArea)
{
    TestWindow window;
    ASSERT_TRUE(window.create(L"w", {10, 10}, {400, 300}));
    // A WS_CHILD window needs a parent when it is made, so it starts under this popup until
    // setChildContent reparents it.
    HWND parking = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parking, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(child, nullptr);

    window.setChildContent(child);
    EXPECT_EQ(GetParent(child), window.handle());
    EXPECT_TRUE(rectOf(child) == window.clientArea());

    // Only the outer size changes; the child is expected to follow the new client area.
    SetWindowPos(window.handle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(rectOf(child) == window.clientArea());
    EXPECT_GT(window.clientArea().right, 400);
    DestroyWindow(parking);
}

TEST(Win32Window, followsTheSuggestedRectangleOnDpiChange)
{
    TestWindow window;
    ASSERT_TRUE(window.create(L"w", {10, 10}, {400, 300}));
    // 120 dpi is 1.25 times the default 96, so 400×300 scales to 500×375, placed at (30, 40).
    RECT suggested{30, 40, 30 + 500, 40 + 375};
    EXPECT_EQ(SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested)),
              0);
    RECT actual{};
    GetWindowRect(window.handle(), &actual);
    EXPECT_TRUE(actual == suggested);
}
