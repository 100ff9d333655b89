#pragma once

#include <QImage>
#include <QSize>

namespace exam {

// The stand-in camera's picture: colour bars with a ball crossing them and
// the frame's number, so that a screenshot shows it moving and which frame
// it is.
class TestPattern
{
public:
    static QImage frame(QSize size, qint64 index);
    // Draws the same into an image of any 32-bit format.
    static void draw(QImage &image, qint64 index);
};

} // namespace exam
