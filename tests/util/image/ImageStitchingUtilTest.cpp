/*
 * Tests of the grid stitcher, each run on pictures encoded here in memory: solid PNG or JPEG
 * tiles, damaged bytes, and JPEGs given an EXIF orientation by splicing in a segment by hand. Each
 * result is decoded again and read at the centre of every tile or quarter, with a colour tolerance
 * that covers JPEG loss. The tests check tile order and the grid cap, skipped undecodable input,
 * inputs that give no result, turning upright before stretching, and that the output is a colour
 * baseline JPEG.
 */
#include "util/image/ImageStitchingUtil.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using exam::ImageStitchingUtil;

namespace {

// Every expected size and every sample point below is derived from this tile size, so the tests
// follow it if it changes.
constexpr int tile = ImageStitchingUtil::tileSize;

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps the encoded colours as close to the source as JPEG allows, so that only
    // the stitcher's own encoding adds loss.
    image.save(&buffer, format, 100);
    return bytes;
}

QImage solid(QColor colour, QSize size = {40, 30})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Tile colours that survive JPEG: one hue per index.
QColor colourOf(int index)
{
    // Hues step by 37 degrees, and 37 shares no factor with 360, so the first 360 indices all get
    // different hues (index 2 gives 74, index 10 gives 370 % 360 = 10), enough for the 64 tiles of
    // the largest grid.
    return QColor::fromHsv((index * 37) % 360, 255, 230);
}

QImage decode(const QByteArray &jpeg)
{
    return QImage::fromData(jpeg, "JPEG");
}

bool near(QColor actual, QColor expected)
{
    // A difference of up to 27 per channel is accepted, which covers the loss of the input's
    // encoding and of the stitched result's encoding together.
    return std::abs(actual.red() - expected.red()) < 28 && std::abs(actual.green() - expected.green()) < 28
           && std::abs(actual.blue() - expected.blue()) < 28;
}

QString describe(QColor colour)
{
    return u"rgb(%1, %2, %3)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// A JPEG whose stored pixels carry an EXIF orientation (6: turn 90° clockwise
// to show it).
QByteArray withExifOrientation(const QByteArray &jpeg, quint16 orientation)
{
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);         // one entry
    tiff += QByteArray("\x01\x12\x00\x03", 4); // Orientation, SHORT
    tiff += QByteArray("\x00\x00\x00\x01", 4); // one value
    QByteArray value(4, '\0');
    qToBigEndian(orientation, value.data());
    tiff += value;
    tiff += QByteArray("\x00\x00\x00\x00", 4); // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    QByteArray length(2, '\0');
    // The length field counts its own two bytes as well as the payload, as JPEG segment lengths
    // do.
    qToBigEndian(quint16(payload.size() + 2), length.data());
    segment += length + payload;
    // The new segment goes right after the first two bytes, the start-of-image marker, so that it
    // comes ahead of every segment of the original.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

TEST(ImageStitchingUtilTest, TilesFillTheGridRowByRowFromTheTopLeft)
{
    struct Case
    {
        const char *what;
        int pictures;
        int columns;
        int rows;
        QSize size; // of the result
        int tiles;  // placed, in order; the other places are black
    };
    const Case cases[] = {
        {"five in a 3 × 3 grid", 5, 3, 3, {3 * tile, 3 * tile}, 5},
        {"wide grid: three columns, two rows", 6, 3, 2, {3 * tile, 2 * tile}, 6},
        {"tall grid: two columns, four rows", 5, 2, 4, {2 * tile, 4 * tile}, 5},
        {"pictures beyond the grid are ignored", 4, 2, 1, {2 * tile, tile}, 2},
        {"the grid is capped at 8 × 8", 70, 10, 12, {8 * tile, 8 * tile}, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> images;
        for (int i = 0; i < c.pictures; ++i)
            images.append(encode(solid(colourOf(i)), i % 2 ? "JPEG" : "PNG"));
        const std::optional<QByteArray> jpeg = ImageStitchingUtil::createGridStitchedImage(c.columns, images, c.rows);
        ASSERT_TRUE(jpeg.has_value());
        const QImage result = decode(*jpeg);
        ASSERT_EQ(result.size(), c.size);
        // The column count comes from the result's size, not from the case, because the 8 × 8 cap
        // can make it smaller than what was asked (10 becomes 8).
        const int columns = c.size.width() / tile;
        for (int place = 0; place < columns * (c.size.height() / tile); ++place) {
            // Places are counted row by row: with 3 columns, place 4 is column 1, row 1, and is
            // sampled at (1.5 tile, 1.5 tile).
            const QPoint centre((place % columns) * tile + tile / 2, (place / columns) * tile + tile / 2);
            const QColor expected = place < c.tiles ? colourOf(place) : QColor(Qt::black);
            const QColor actual = result.pixelColor(centre);
            EXPECT_TRUE(near(actual, expected)) << "place " << place << ": " << qPrintable(describe(actual)) << " for "
                                                << qPrintable(describe(expected));
        }
    }
}

TEST(ImageStitchingUtilTest, PicturesThatDoNotDecodeTakeNoTile)
{
    const QByteArray red = encode(solid(Qt::red), "PNG");
    const QByteArray blue = encode(solid(Qt::blue), "JPEG");
    // JPEG's opening bytes followed by text: it looks like a JPEG but cannot be decoded.
    const QByteArray garbage("\xff\xd8 not really a JPEG");
    const QByteArray truncated = red.left(red.size() / 3);

    // In a 2 × 2 grid the two bad inputs are skipped rather than left as holes, so blue moves up
    // to place 1 and places 2 and 3 stay black.
    const std::optional<QByteArray> jpeg = ImageStitchingUtil::createGridStitchedImage(
        2, {red, garbage, truncated, blue}, 2);
    ASSERT_TRUE(jpeg.has_value());
    const QImage result = decode(*jpeg);
    EXPECT_TRUE(near(result.pixelColor(tile / 2, tile / 2), Qt::red));
    EXPECT_TRUE(near(result.pixelColor(tile + tile / 2, tile / 2), Qt::blue)) << "the fourth takes the second place";
    EXPECT_TRUE(near(result.pixelColor(tile / 2, tile + tile / 2), Qt::black));

    struct Nothing
    {
        const char *what;
        QList<QByteArray> images;
        int columns;
        int rows;
    };
    // Each of these gives no result at all: no decodable picture, or a grid with no places.
    const Nothing nothing[] = {
        {"no pictures", {}, 3, 3},   {"none decodes", {garbage, truncated, QByteArray()}, 2, 2},
        {"no columns", {red}, 0, 1}, {"no rows", {red}, 1, 0},
        {"negative", {red}, -1, -1},
    };
    for (const Nothing &c : nothing) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ImageStitchingUtil::createGridStitchedImage(c.columns, c.images, c.rows).has_value());
    }
}

TEST(ImageStitchingUtilTest, TilesAreTurnedUprightThenStretched)
{
    // Stored as left red, right blue, 640 × 480.
    QImage halves(640, 480, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    // The QPainter is a temporary, so it ends with this statement and the painting is finished
    // before the picture is encoded.
    QPainter(&halves).fillRect(0, 0, 320, 480, Qt::red);

    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    struct Case
    {
        const char *what;
        QByteArray picture;
        QColor quarters[4]; // top left, top right, bottom left, bottom right
    };
    const Case cases[] = {
        {"no orientation: stretched, halves kept", encode(halves, "JPEG"), {red, blue, red, blue}},
        {"upright orientation", withExifOrientation(encode(halves, "JPEG"), 1), {red, blue, red, blue}},
        // Turned 90° clockwise, the left (red) half becomes the top.
        {"orientation 6", withExifOrientation(encode(halves, "JPEG"), 6), {red, red, blue, blue}},
        // Turned 90° anticlockwise, the left (red) half becomes the bottom.
        {"orientation 8", withExifOrientation(encode(halves, "JPEG"), 8), {blue, blue, red, red}},
        // Upside down: the left half becomes the right.
        {"orientation 3", withExifOrientation(encode(halves, "JPEG"), 3), {blue, red, blue, red}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A 1 × 1 grid stretches the 640 × 480 picture over one square tile, so a turn shows as
        // its halves moving from left and right to top and bottom.
        const std::optional<QByteArray> jpeg = ImageStitchingUtil::createGridStitchedImage(1, {c.picture}, 1);
        ASSERT_TRUE(jpeg.has_value());
        const QImage result = decode(*jpeg);
        ASSERT_EQ(result.size(), QSize(tile, tile));
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Quarter 0 is sampled at (tile/4, tile/4) and quarter 3 at (3·tile/4, 3·tile/4): the
            // middles of the four quarters, away from the boundary between the colours.
            const QPoint at((quarter % 2 ? 3 : 1) * tile / 4, (quarter / 2 ? 3 : 1) * tile / 4);
            EXPECT_TRUE(near(result.pixelColor(at), c.quarters[quarter]))
                << "quarter " << quarter << ": " << qPrintable(describe(result.pixelColor(at)));
        }
    }
}

TEST(ImageStitchingUtilTest, TheResultIsABaselineJpeg)
{
    const std::optional<QByteArray> jpeg = ImageStitchingUtil::createGridStitchedImage(
        2, {encode(solid(Qt::green), "PNG")}, 2);
    ASSERT_TRUE(jpeg.has_value());
    QBuffer buffer;
    buffer.setData(*jpeg);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_TRUE(jpeg->startsWith("\xff\xd8"));
    EXPECT_TRUE(jpeg->contains("\xff\xc0")) << "a baseline frame";
    EXPECT_FALSE(jpeg->contains("\xff\xc2")) << "not progressive";
    const QImage result = decode(*jpeg);
    EXPECT_FALSE(result.isGrayscale());
    // One picture in a 2 × 2 grid leaves place 1 unfilled, so its centre must be black.
    EXPECT_TRUE(near(result.pixelColor(tile + tile / 2, tile / 2), Qt::black));
}

} // namespace
