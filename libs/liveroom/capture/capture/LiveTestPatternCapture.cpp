/*
 * Draws a test picture into a pooled RGB32 image on each precise timer tick and hands it to
 * deliver(): a white ball bouncing over black, or seven colour bars shifted sideways by the parsed
 * speed. _frame counts drawn frames and drives both motions.
 */
#include "capture/LiveTestPatternCapture.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace exam {

namespace {

// The bars of the SMPTE pattern's top part, left to right.
constexpr QRgb Bars[] = {0xffc0c0c0, 0xffc0c000, 0xff00c0c0, 0xff00c000, 0xffc000c0, 0xffc00000, 0xff0000c0};

int speedOf(const QByteArray &pattern)
{
    for (const QByteArray &word : pattern.split(' ')) {
        if (word.startsWith("horizontal-speed="))
            return word.mid(int(sizeof("horizontal-speed=")) - 1).toInt();
    }
    return 0;
}

// Position of a point bouncing between 0 and span, one pixel per step.
int bounce(qint64 step, int span)
{
    if (span <= 0)
        return 0;
    // With span 10, step 13 falls at phase 13 of a 20-step cycle and gives 20 - 13 = 7, on the way
    // back.
    const qint64 phase = step % (2 * qint64(span));
    return int(phase <= span ? phase : 2 * span - phase);
}

} // namespace

LiveTestPatternCapture::LiveTestPatternCapture(const QByteArray &pattern, QSize size, int fps, QObject *parent)
    : LiveVideoCapture(parent)
    , _bars(pattern.split(' ').value(0) == "smpte")
    , _speed(speedOf(pattern))
    , _size(size.expandedTo(QSize(2, 2)))
    , _pool(_size, QImage::Format_RGB32)
{
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(1000 / std::max(1, fps));
    connect(&_timer, &QTimer::timeout, this, &LiveTestPatternCapture::drawNext);
}

LiveTestPatternCapture::~LiveTestPatternCapture() = default;

bool LiveTestPatternCapture::start()
{
    _timer.start();
    return true;
}

void LiveTestPatternCapture::stop()
{
    _timer.stop();
}

void LiveTestPatternCapture::drawNext()
{
    QImage image = _pool.take();
    if (_bars)
        drawBars(image);
    else
        drawBall(image);
    deliver(image);
    _pool.give(std::move(image));
    ++_frame;
}

void LiveTestPatternCapture::drawBall(QImage &image) const
{
    image.fill(Qt::black);
    // At 640x480: a 96-pixel ball moving 6 pixels a frame across and 4.5 down, over spans of 544
    // and 384.
    const int diameter = std::max(2, std::min(_size.width(), _size.height()) / 5);
    const int step = std::max(1, _size.width() / 100);
    const int x = bounce(_frame * step, _size.width() - diameter);
    const int y = bounce(_frame * step * 3 / 4, _size.height() - diameter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(x, y, diameter, diameter));
}

void LiveTestPatternCapture::drawBars(QImage &image) const
{
    const int count = int(std::size(Bars));
    const int width = _size.width();
    const qint64 shift = _frame * _speed;
    auto *first = reinterpret_cast<QRgb *>(image.scanLine(0));
    for (int x = 0; x < width; ++x) {
        // The double modulo keeps the index positive: at width 640 and shift 4, x = 0 reads column
        // 636, the last bar, so the bars move right.
        const qint64 source = ((x - shift) % width + width) % width;
        first[x] = Bars[std::min<qint64>(count - 1, source * count / width)];
    }
    for (int y = 1; y < _size.height(); ++y)
        std::memcpy(image.scanLine(y), first, size_t(width) * sizeof(QRgb));
}

} // namespace exam
