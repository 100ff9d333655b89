#pragma once

#include <QImage>
#include <QVideoFrame>

namespace exam {

// A video frame holding a copy of image's pixels, 32-bit RGB (RGBX8888 or
// BGRX8888, whichever the image is nearer), with even sides so that an
// encoder's half-size chroma planes stay whole. Null for a null image.
QVideoFrame liveFrameFromImage(const QImage &image);

} // namespace exam
