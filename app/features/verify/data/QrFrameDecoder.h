#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace exam {

// Reads the text of a QR code in a picture (a camera frame, a screenshot).
// The reading itself is done by a back end chosen at build time: zxing-cpp
// on Linux (ZxingQrReader), ZBar on Windows (ZbarQrReader), where zxing-cpp
// has no build. Both take the picture in grey and agree on what they read.
class QrFrameDecoder
{
public:
    // The first QR code's text, or none when the picture holds no readable one.
    static std::optional<QString> decode(const QImage &image);
};

} // namespace exam
