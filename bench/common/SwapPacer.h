#pragma once

#include <QElapsedTimer>
#include <QObject>

class QQuickWindow;

namespace exam::bench {

// Holds a window's swaps to a fixed rate, as a display with vertical sync
// does: after each swap the thread that swapped sleeps until the next tick.
// A virtual display (Xvfb) swaps at once, so without it an animated scene
// draws as many frames as the processor allows and its cost says nothing of
// what a user's screen asks for. Sleeping costs no processor time.
class SwapPacer : public QObject
{
public:
    SwapPacer(QQuickWindow *window, int framesPerSecond);

private:
    void hold();

    QElapsedTimer _clock;
    qint64 _periodNs;
};

} // namespace exam::bench
