#pragma once

#include "capture/LiveImagePool.h"
#include "capture/LiveVideoCapture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QTimer>

namespace exam {

// A moving picture drawn at a fixed size and rate, for tests and benchmarks:
// "ball" (a white ball bouncing over black) or "smpte" (colour bars), then
// optional words; "horizontal-speed=N" moves the bars N pixels a frame.
class LiveTestPatternCapture : public LiveVideoCapture
{
    Q_OBJECT

public:
    LiveTestPatternCapture(const QByteArray &pattern, QSize size, int fps, QObject *parent = nullptr);
    ~LiveTestPatternCapture() override;

    bool start() override;
    void stop() override;
    bool givesImages() const override { return true; }

private:
    void drawNext();
    void drawBall(QImage &image) const;
    void drawBars(QImage &image) const;

    bool _bars = false;
    int _speed = 0;
    QSize _size;
    LiveImagePool _pool;
    QTimer _timer;
    qint64 _frame = 0;
};

} // namespace exam
