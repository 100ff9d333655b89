#pragma once

#include "capture/LiveVideoCapture.h"

#include <QPointer>
#include <QSize>
#include <QTimer>

class QScreen;

namespace exam {

// Grabs of the primary screen at the asked rate (Qt 6.4 has no screen
// capture class), scaled to fit the asked size with the screen's aspect.
// Grabbing needs the GUI thread: own it there.
class LiveScreenCapture : public LiveVideoCapture
{
    Q_OBJECT

public:
    LiveScreenCapture(QSize size, int fps, QObject *parent = nullptr);
    ~LiveScreenCapture() override;

    bool start() override;
    void stop() override;
    bool givesImages() const override { return true; }

private:
    void grab();

    QSize _size;
    QTimer _timer;
    QPointer<QScreen> _screen;
};

} // namespace exam
