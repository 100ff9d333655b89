#pragma once

#include <cstdint>
#include <vector>

namespace exam {

// The fields of a 40-byte bitmap-information header.
struct BitmapHeader
{
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 32;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
};

// Builds a complete icon file with one 32-bit image: the 6-byte directory,
// one 16-byte entry and the image (header, colour pixels, AND mask), all
// little-endian. `colour` describes the colour bitmap as its query reported
// it; `colourPixels` holds width x height x 4 bytes (blue, green, red, alpha,
// bottom row first) and `mask` the 1-bit AND mask, rows padded to 4 bytes,
// bottom row first. Answers an empty vector when the sizes do not fit
// together.
std::vector<std::uint8_t> iconFileBytes(const BitmapHeader &colour, const std::vector<std::uint8_t> &colourPixels,
                                        const std::vector<std::uint8_t> &mask);

} // namespace exam
