/*
 * Decodes QR text from camera frames with the reader chosen at build time.
 */
#include "features/verify/data/QrFrameDecoder.h"

#ifdef EXAM_QR_READER_ZBAR
#include "features/verify/data/ZbarQrReader.h"
#else
#include "features/verify/data/ZxingQrReader.h"
#endif

namespace exam {

namespace {
#ifdef EXAM_QR_READER_ZBAR
using QrReader = ZbarQrReader;
#else
using QrReader = ZxingQrReader;
#endif
} // namespace

std::optional<QString> QrFrameDecoder::decode(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    // Converted to 8-bit grayscale, so the reader gets one format whatever the camera delivers.
    return QrReader::read(image.convertToFormat(QImage::Format_Grayscale8));
}

} // namespace exam
