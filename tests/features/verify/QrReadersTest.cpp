// Both QR readers, zxing-cpp (the Linux program's) and ZBar (the Windows
// program's, built here natively), read the same pictures alike.
#include "QrReadCases.h"

#include "features/verify/data/QrFrameDecoder.h"
#include "features/verify/data/ZbarQrReader.h"
#include "features/verify/data/ZxingQrReader.h"

#include <gtest/gtest.h>

using namespace exam;
using exam::testing::QrReadCase;
using exam::testing::qrReadCases;

namespace {

struct Reader
{
    const char *name;
    std::optional<QString> (*read)(const QImage &grey);
};

const Reader readers[] = {{"zxing-cpp", &ZxingQrReader::read}, {"ZBar", &ZbarQrReader::read}};

std::string shown(const std::optional<QString> &text)
{
    return text ? text->toStdString() : std::string("(nothing)");
}

} // namespace

TEST(QrReadersTest, BothReadWhatThePagesAndPhonesShow)
{
    for (const QrReadCase &c : qrReadCases()) {
        const QImage grey = c.picture.convertToFormat(QImage::Format_Grayscale8);
        for (const Reader &reader : readers)
            EXPECT_EQ(reader.read(grey), c.text)
                << reader.name << ", " << c.name << ": read " << shown(reader.read(grey));
    }
}

// The decoder takes any picture a camera or a window gives, in any pixel
// format and with padded rows, and nothing from no picture.
TEST(QrReadersTest, DecoderTakesPicturesInAnyFormat)
{
    const QrReadCase c = qrReadCases().first();
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888,
                                  QImage::Format_Grayscale8}) {
        EXPECT_EQ(QrFrameDecoder::decode(c.picture.convertToFormat(format)), c.text) << format;
    }
    // A width whose rows are padded to four bytes.
    const QImage odd = c.picture.copy(0, 0, c.picture.width() - 1, c.picture.height());
    EXPECT_EQ(QrFrameDecoder::decode(odd.convertToFormat(QImage::Format_Grayscale8)), c.text);
    EXPECT_EQ(ZbarQrReader::read(odd.convertToFormat(QImage::Format_Grayscale8)), c.text);
    EXPECT_EQ(QrFrameDecoder::decode(QImage()), std::nullopt);
}
