#include "features/verify/data/QrFrameDecoder.h"

#ifdef EXAM_QR_CODES
#include <ZXing/ReadBarcode.h>
#endif

namespace exam {

std::optional<QString> QrFrameDecoder::decode(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
#ifdef EXAM_QR_CODES
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return QString::fromStdWString(result.text());
#else
    // This build has no QR reader (zxing-cpp has no Windows build here).
    return std::nullopt;
#endif
}

} // namespace exam
