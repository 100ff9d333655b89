#pragma once

#include <QByteArray>

class QImage;

namespace exam {

// The edge of the icons this client makes from images.
inline constexpr int kIconEdge = 32;

// A one-image 32-bit icon file of `image`, scaled to fit 32 x 32 pixels;
// empty for a null image.
QByteArray iconFileFromImage(const QImage &image);

} // namespace exam
