#pragma once

#include <QImage>

namespace exam::testing {

// The share of sampled pixels (every 10th in each direction) that are not
// the window's black: how much of a grabbed frame a video has lit.
inline double litShare(const QImage &image)
{
    int lit = 0;
    int sampled = 0;
    for (int y = 5; y < image.height(); y += 10) {
        for (int x = 5; x < image.width(); x += 10) {
            ++sampled;
            lit += qGray(image.pixel(x, y)) > 40;
        }
    }
    return sampled ? double(lit) / sampled : 0;
}

} // namespace exam::testing
