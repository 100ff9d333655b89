#include "SwapPacer.h"

#include <QQuickWindow>
#include <QThread>

namespace exam::bench {

SwapPacer::SwapPacer(QQuickWindow *window, int framesPerSecond)
    : QObject(window)
    , _periodNs(1'000'000'000LL / framesPerSecond)
{
    _clock.start();
    // Direct: the render thread (or the UI thread of the basic loop) is the
    // one a blocking swap would hold.
    connect(window, &QQuickWindow::frameSwapped, this, &SwapPacer::hold, Qt::DirectConnection);
}

void SwapPacer::hold()
{
    const qint64 now = _clock.nsecsElapsed();
    const qint64 nextTick = (now / _periodNs + 1) * _periodNs;
    QThread::usleep(static_cast<unsigned long>((nextTick - now) / 1000));
}

} // namespace exam::bench
