#pragma once

#include <QImage>
#include <QSize>

#include <deque>

namespace exam {

// A few pictures of one size and format that a capture draws its frames
// into, so that it does not allocate (and the system fault in) a new buffer
// for every frame. Images are implicitly shared: one that a receiver of an
// earlier frame still holds is left alone until it has let go.
class LiveImagePool
{
public:
    LiveImagePool(QSize size, QImage::Format format, int capacity = 3);

    // An image that nobody else holds, with what was last drawn on it (a
    // new, undefined one when each kept image is still held elsewhere).
    QImage take();
    // Keeps an image taken from the pool for a later take(); the oldest kept
    // image goes when the pool is full.
    void give(QImage image);

private:
    QSize _size;
    QImage::Format _format;
    int _capacity;
    std::deque<QImage> _kept;
};

} // namespace exam
