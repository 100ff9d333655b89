/*
 * Decodes a QR code from a grey QImage with zxing-cpp. A view over the image's own bytes uses
 * bytesPerLine as the row stride, so padded rows need no copy. Decoding is limited to QR and runs
 * with the slower, more thorough search.
 */
#include "features/verify/data/ZxingQrReader.h"

#include <ZXing/ReadBarcode.h>

namespace exam {

std::optional<QString> ZxingQrReader::read(const QImage &grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdWString(result.text());
}

} // namespace exam
