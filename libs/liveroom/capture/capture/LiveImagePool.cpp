/*
 * Recycles images of one size and format: take() reuses a kept image that only the pool still
 * holds, or makes a new one, and give() keeps it for the next take().
 */
#include "capture/LiveImagePool.h"

#include <algorithm>

namespace exam {

LiveImagePool::LiveImagePool(QSize size, QImage::Format format, int capacity)
    : _size(size)
    , _format(format)
    , _capacity(std::max(1, capacity))
{
}

QImage LiveImagePool::take()
{
    // An image is detached when no receiver of an earlier frame still shares it.
    const auto free = std::find_if(_kept.begin(), _kept.end(), [](const QImage &image) { return image.isDetached(); });
    if (free == _kept.end())
        return QImage(_size, _format);
    QImage image = std::move(*free);
    _kept.erase(free);
    return image;
}

void LiveImagePool::give(QImage image)
{
    if (image.size() != _size || image.format() != _format)
        return;
    _kept.push_back(std::move(image));
    if (int(_kept.size()) > _capacity)
        _kept.pop_front();
}

} // namespace exam
