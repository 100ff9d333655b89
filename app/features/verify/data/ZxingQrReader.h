#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace exam {

// QrFrameDecoder's back end on Linux: zxing-cpp.
class ZxingQrReader
{
public:
    // The first QR code's text in a grey picture (Format_Grayscale8).
    static std::optional<QString> read(const QImage &grey);
};

} // namespace exam
