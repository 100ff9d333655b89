#pragma once

#include <QImage>
#include <QSize>

namespace exam {

// A picture cut to a rounded rectangle once, on the processor, so that the
// scene draws it as a plain texture on every back end (the software one
// included) without a layer or a shader.
class RoundedPicture
{
public:
    // `picture` scaled to cover `size` (cropping what overflows, centred)
    // with corners of `radius` (at most half the shorter side), in a
    // premultiplied image whose corners are transparent. Sizes and the
    // radius are in the image's own pixels.
    static QImage cropAndRound(const QImage &picture, const QSize &size, double radius);
    // cropAndRound(), done once for every copy of the same picture (the same
    // QImage::cacheKey()) at a size and radius: a grid's tiles showing one
    // picture share one rounded image instead of rounding it each. For the
    // interface thread only.
    static QImage shared(const QImage &picture, const QSize &size, double radius);
};

} // namespace exam
