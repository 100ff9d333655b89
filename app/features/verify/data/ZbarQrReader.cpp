/*
 * Decodes a QR code from a grey QImage with ZBar's C API. The pixels are first copied into tightly
 * packed rows, because a QImage may pad each scan line. Those bytes are wrapped in a ZBar image in
 * the one-byte grey format. A scanner set to look for QR codes alone then reads the image, and the
 * first QR symbol's bytes come back as UTF-8 text. Both ZBar handles are held by unique_ptr with
 * custom deleters, so every early return frees them.
 */
#include "features/verify/data/ZbarQrReader.h"

#include <cstring>
#include <memory>
#include <zbar.h>

namespace exam {

using namespace zbar;

namespace {

struct ScannerDeleter
{
    void operator()(zbar_image_scanner_t *scanner) const { zbar_image_scanner_destroy(scanner); }
};

struct ImageDeleter
{
    void operator()(zbar_image_t *image) const { zbar_image_destroy(image); }
};

// ZBar reads one byte a pixel, rows packed without padding.
QByteArray packedRows(const QImage &grey)
{
    // QImage scan lines are aligned to four bytes. For a 101-pixel-wide picture, each row takes
    // 104 bytes in the QImage but only 101 here, so the three padding bytes are dropped per row.
    QByteArray pixels(qsizetype(grey.width()) * grey.height(), Qt::Uninitialized);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(pixels.data() + qsizetype(y) * grey.width(), grey.constScanLine(y), size_t(grey.width()));
    return pixels;
}

} // namespace

std::optional<QString> ZbarQrReader::read(const QImage &grey)
{
    Q_ASSERT(grey.format() == QImage::Format_Grayscale8);
    if (grey.isNull())
        return std::nullopt;
    const std::unique_ptr<zbar_image_scanner_t, ScannerDeleter> scanner(zbar_image_scanner_create());
    // Every symbology is switched off first, then QR alone is switched back on, so no other
    // barcode kind is reported.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);

    // The image only borrows the pixels (no clean-up function): they outlive it.
    const QByteArray pixels = packedRows(grey);
    // pixels is declared before image, so image is destroyed first and never points at freed
    // bytes.
    const std::unique_ptr<zbar_image_t, ImageDeleter> image(zbar_image_create());
    // Y800 is the fourcc for eight-bit grey, one byte per pixel, which matches what packedRows
    // produced.
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), unsigned(grey.width()), unsigned(grey.height()));
    zbar_image_set_data(image.get(), pixels.constData(), unsigned(pixels.size()), nullptr);
    // zbar_scan_image returns the number of symbols it found, and a negative value on error.
    // Either zero or an error means there is no text.
    if (zbar_scan_image(scanner.get(), image.get()) <= 0)
        return std::nullopt;
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar_symbol_next(symbol)) {
        // Only QR symbols are taken; the first one in ZBar's list wins.
        if (zbar_symbol_get_type(symbol) == ZBAR_QRCODE)
            return QString::fromUtf8(zbar_symbol_get_data(symbol), qsizetype(zbar_symbol_get_data_length(symbol)));
    }
    return std::nullopt;
}

} // namespace exam
