/*
 * Grabs the whole primary screen on each timer tick, scales it to fit the asked size and hands it
 * to deliver(); stop() only halts the timer.
 */
#include "capture/LiveScreenCapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exam {

LiveScreenCapture::LiveScreenCapture(QSize size, int fps, QObject *parent)
    : LiveVideoCapture(parent)
    , _size(size.expandedTo(QSize(2, 2)))
{
    // Whole milliseconds: 30 fps gives 33 ms, a little over 30 grabs a second.
    _timer.setInterval(1000 / std::max(1, fps));
    connect(&_timer, &QTimer::timeout, this, &LiveScreenCapture::grab);
}

LiveScreenCapture::~LiveScreenCapture() = default;

bool LiveScreenCapture::start()
{
    // primaryScreen() needs a QGuiApplication; under a plain QCoreApplication there is no screen.
    _screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                            : nullptr;
    if (!_screen) {
        setError(u"There is no screen to share."_s);
        return false;
    }
    _timer.start();
    return true;
}

void LiveScreenCapture::stop()
{
    _timer.stop();
}

void LiveScreenCapture::grab()
{
    if (!_screen) {
        stop();
        fail(u"The shared screen is gone."_s);
        return;
    }
    const QImage image = _screen->grabWindow(0).toImage();
    if (image.isNull())
        return;
    // A 1920x1080 grab asked into 1280x1280 becomes 1280x720.
    deliver(image.scaled(_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace exam
