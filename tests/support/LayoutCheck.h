#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>

class QQuickWindow;

namespace exam::testing {

// The window sizes every screen that shows a list or a form is checked at:
// a desktop window and a narrow, tall one.
inline constexpr std::array<QSize, 2> layoutSizes{QSize(1280, 720), QSize(600, 900)};

// The item that carries a screen (its list, table or form), found by
// objectName among the shown items, and the least share of the window's
// width and height it must take.
struct MainContent
{
    QString name;
    double minWidthShare = 0.3;
    double minHeightShare = 0.3;
};

// Runs the event loop until the window has drawn `frames` more frames; false
// when it never did. It asks for each frame with update(), which draws even a
// scene that has not changed (requestUpdate() lets the threaded render loop
// skip such a frame, and the wait would never end).
bool nextFrames(QQuickWindow &window, int frames);

// Resizes the window and waits until it has been laid out and drawn at that
// size; false when it never was.
bool showAt(QQuickWindow &window, QSize size);

// What is wrong with the layout shown in `window`, once its main content and
// its controls have stopped moving (pages slide in, dialogs grow into
// place), one sentence a fault, empty when nothing is:
// - the main content is missing, lies outside the window, or takes less than
//   its share of it;
// - a control (in the window, its popups included) is drawn lower than its
//   background's own height. The style gives each control's background the
//   theme's size as its implicit height (a filled button 70, a text field
//   56, Material's button height for the others); a layout that squeezes
//   the control, or insets that shrink the background inside it, draw it
//   lower. The drawn background is measured as mapped to the window, not the
//   control's own height, which insets leave untouched.
QStringList layoutFaults(QQuickWindow &window, const MainContent &main);
// The same as an assertion whose message lists the faults:
// EXPECT_TRUE(layoutFits(window, {u"examList"_s}));
::testing::AssertionResult layoutFits(QQuickWindow &window, const MainContent &main);

} // namespace exam::testing
