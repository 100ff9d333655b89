#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace exam {

// QrFrameDecoder's back end on Windows: ZBar's library, built there from
// Debian's source (scripts/deps/windows/zbar.sh). Linux tests run it too.
class ZbarQrReader
{
public:
    // The first QR code's text in a grey picture (Format_Grayscale8).
    static std::optional<QString> read(const QImage &grey);
};

} // namespace exam
