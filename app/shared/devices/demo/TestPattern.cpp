#include "shared/devices/demo/TestPattern.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace exam {

QImage TestPattern::frame(QSize size, qint64 index)
{
    QImage image(size, QImage::Format_RGB32);
    draw(image, index);
    return image;
}

void TestPattern::draw(QImage &image, qint64 index)
{
    static constexpr std::array<QRgb, 7> bars{0xc0c0c0, 0xc0c000, 0x00c0c0, 0x00c000, 0xc000c0, 0xc00000, 0x0000c0};
    QPainter painter(&image);
    const int width = image.width();
    const int height = image.height();
    for (int k = 0; k < int(bars.size()); ++k) {
        // Integer edges make each bar end where the next begins and the last end at the width,
        // e.g. width 640 gives 0–91, 91–182, …, 548–640.
        const int left = width * k / int(bars.size());
        const int right = width * (k + 1) / int(bars.size());
        painter.fillRect(left, 0, right - left, height, QColor::fromRgb(bars[size_t(k)]));
    }
    // The frame's number on a band along the bottom; the ball crosses the
    // bars above it, once across and back every 120 frames.
    const int band = std::max(12, height / 10);
    const int diameter = std::max(8, (height - band) / 4);
    const int travel = std::max(1, width - diameter);
    const int phase = int(index % 120);
    // For 640×480: band 48, diameter 108, travel 532; frame 30 and frame 90 both put the ball at x
    // 266.
    const int x = travel * (phase < 60 ? phase : 120 - phase) / 60;
    // For 480 high, y runs from 0 to 324, so the ball's bottom reaches at most 432, the top of the
    // band.
    const int y = int((height - band - diameter) / 2.0 * (1 + std::sin(double(index) / 9)));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(x, y, diameter, diameter);
    const QRect numberBand(0, height - band, width, band);
    painter.fillRect(numberBand, Qt::white);
    QFont font = painter.font();
    font.setPixelSize(band * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(numberBand, Qt::AlignCenter, QString::number(index));
}

} // namespace exam
