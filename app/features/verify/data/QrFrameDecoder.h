#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace exam {

// Reads the text of a QR code in a picture (a camera frame, a screenshot).
class QrFrameDecoder
{
public:
    // The first QR code's text, or none when the picture holds no readable one.
    static std::optional<QString> decode(const QImage &image);
};

} // namespace exam
