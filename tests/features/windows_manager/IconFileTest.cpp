/*
 * Checks how icon files are assembled byte by byte. iconFileBytes takes a bitmap header, pixel
 * bytes and a transparency mask. It writes a file header, one directory entry, the bitmap header,
 * the pixels and the mask, or returns nothing when their sizes disagree. iconFileFromImage turns a
 * QImage into such a file at 32 x 32, with rows stored bottom to top and a bit set for each
 * transparent pixel. Small little-endian readers pull fields out at fixed offsets.
 */
#include "features/windows_manager/data/IconFile.h"
#include "features/windows_manager/data/IconImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

using namespace exam;

namespace {

// Little-endian read of four bytes. The top byte is widened before its shift, because a value of
// 128 or more shifted by 24 would overflow a signed int.
std::uint32_t u32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t u16(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// One mask bit per pixel, each row padded to whole 32-bit words. Width 32 gives 4 bytes a row, 128
// for 32 rows; width 256 gives 32 bytes a row, 8192 in all.
std::vector<std::uint8_t> maskFor(int width, int height)
{
    return std::vector<std::uint8_t>(std::size_t((width + 31) / 32) * 4 * std::size_t(height), 0);
}

} // namespace

TEST(IconFile, LaysOutDirectoryEntryHeaderPixelsAndMask)
{
    BitmapHeader header;
    header.width = 32;
    header.height = 32;
    header.planes = 1;
    header.imageSize = 4096;
    header.xPelsPerMeter = 3780;
    header.yPelsPerMeter = 3779;
    header.colorsUsed = 5;
    header.colorsImportant = 6;
    std::vector<std::uint8_t> pixels(4096);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> mask = maskFor(32, 32);
    mask.front() = 0xa5;
    mask.back() = 0x5a;

    const auto bytes = iconFileBytes(header, pixels, mask);

    // 4286 = 22 bytes of file header and entry, 40 of bitmap header, 4096 of pixels and 128 of
    // mask; the pixels therefore start at offset 62.
    ASSERT_EQ(bytes.size(), 4286u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(bytes[6], 32);       // width
    EXPECT_EQ(bytes[7], 32);       // height, one image
    EXPECT_EQ(bytes[8], 0);        // colour count
    EXPECT_EQ(bytes[9], 0);        // reserved
    EXPECT_EQ(u16(bytes, 10), 0);  // planes
    EXPECT_EQ(u16(bytes, 12), 32); // bit count
    // The entry's data size, 4264, counts everything after the entry (40 + 4096 + 128); the next
    // field, 22, is where that data starts.
    EXPECT_EQ(u32(bytes, 14), 4264u);
    EXPECT_EQ(u32(bytes, 18), 22u);
    EXPECT_EQ(u32(bytes, 22), 40u);
    EXPECT_EQ(u32(bytes, 26), 32u);
    EXPECT_EQ(u32(bytes, 30), 64u); // colour image and mask together
    EXPECT_EQ(u16(bytes, 34), 1);
    EXPECT_EQ(u16(bytes, 36), 32);
    EXPECT_EQ(u32(bytes, 38), 0u);
    // The image size is recomputed from the data passed in, 4096 + 128, instead of keeping the
    // 4096 set on the header.
    EXPECT_EQ(u32(bytes, 42), 4096u + 128u);
    EXPECT_EQ(u32(bytes, 46), 3780u);
    EXPECT_EQ(u32(bytes, 50), 3779u);
    EXPECT_EQ(u32(bytes, 54), 5u);
    EXPECT_EQ(u32(bytes, 58), 6u);
    // Pixels are copied unchanged at offset 62, and the mask follows directly with its first and
    // last bytes intact.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 62, pixels.data(), pixels.size()));
    EXPECT_EQ(bytes[62 + 4096], 0xa5);
    EXPECT_EQ(bytes.back(), 0x5a);
}

TEST(IconFile, WritesAWidthOf256AsZeroInTheEntry)
{
    BitmapHeader header;
    header.width = 256;
    header.height = 256;
    const std::vector<std::uint8_t> pixels(std::size_t(256) * 256 * 4);
    const auto bytes = iconFileBytes(header, pixels, maskFor(256, 256));

    // 62 header bytes, 256 x 256 x 4 = 262144 pixel bytes and an 8192 byte mask.
    ASSERT_EQ(bytes.size(), 62u + 262144u + 8192u);
    // 256 does not fit the entry's one-byte fields, so both are written as 0; the bitmap header
    // still holds 256 and the doubled height 512.
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(u32(bytes, 26), 256u);
    EXPECT_EQ(u32(bytes, 30), 512u);
}

TEST(IconFile, RefusesSizesThatDoNotFitTogether)
{
    BitmapHeader header;
    header.width = 16;
    header.height = 16;
    const std::size_t pixelBytes = std::size_t(16) * 16 * 4;
    // One pixel byte short, an empty mask and a zero width each give an empty result instead of a
    // partial file.
    EXPECT_TRUE(iconFileBytes(header, std::vector<std::uint8_t>(pixelBytes - 1), maskFor(16, 16)).empty());
    EXPECT_TRUE(iconFileBytes(header, std::vector<std::uint8_t>(pixelBytes), {}).empty());
    header.width = 0;
    EXPECT_TRUE(iconFileBytes(header, {}, maskFor(16, 16)).empty());
}

TEST(IconImage, ScalesToThirtyTwoAndStoresRowsBottomUpWithATransparencyMask)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 255, 255));
    // The top-left quarter is transparent, the bottom-right quarter red.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
            image.setPixel(x + 32, y + 32, qRgba(255, 0, 0, 255));
        }

    // The 64 x 64 source comes out in the same 4286-byte layout as the 32 x 32 case above.
    const QByteArray file = iconFileFromImage(image);
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());

    ASSERT_EQ(bytes.size(), 4286u);
    EXPECT_EQ(bytes[6], 32);
    EXPECT_EQ(u32(bytes, 30), 64u);
    // First stored pixel is the bottom-left one: opaque blue (B, G, R, A).
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 62, bytes.begin() + 66),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // Last stored pixel of the last stored row is the top-right one: blue.
    // The bottom-right corner, stored in the first row, is red.
    const std::size_t firstRowLast = 62 + 31 * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + firstRowLast, bytes.begin() + firstRowLast + 4),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));
    // Mask: the top rows (stored last) are transparent on their left half.
    const std::size_t maskStart = 62 + 4096;
    const std::size_t maskRowBytes = 4;
    EXPECT_EQ(bytes[maskStart], 0x00);                         // bottom row, opaque
    EXPECT_EQ(bytes[maskStart + 31 * maskRowBytes], 0xff);     // top row, left 8 pixels transparent
    EXPECT_EQ(bytes[maskStart + 31 * maskRowBytes + 3], 0x00); // top row, right pixels opaque
    // A null image gives an empty byte array.
    EXPECT_TRUE(iconFileFromImage(QImage()).isEmpty());
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
