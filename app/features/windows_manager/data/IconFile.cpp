/*
 * Serialises one 32-bit image into icon file bytes. put writes each field little-endian.
 * iconFileBytes checks the sizes, then writes the directory, its single entry and the bitmap
 * header, and appends the pixels and the mask. When the sizes do not match, nothing is written and
 * an empty vector is returned.
 */
#include "features/windows_manager/data/IconFile.h"

#include <cstdlib>

namespace exam {

namespace {

template<typename T>
void put(std::vector<std::uint8_t> &out, T value)
{
    // Widening to 64 bits and taking bytes from the bottom gives little-endian order on any host:
    // put<std::uint16_t>(0x0120) pushes 0x20, then 0x01.
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xff));
}

constexpr std::uint32_t kHeaderSize = 40;
// The image starts after the 6-byte directory and its one 16-byte entry, at byte 22.
constexpr std::uint32_t kImageOffset = 6 + 16;

} // namespace

std::vector<std::uint8_t> iconFileBytes(const BitmapHeader &colour, const std::vector<std::uint8_t> &colourPixels,
                                        const std::vector<std::uint8_t> &mask)
{
    const std::int64_t width = colour.width;
    // A negative height marks a top-down bitmap; only its size counts as rows here.
    const std::int64_t height = std::llabs(colour.height);
    if (width <= 0 || height <= 0 || mask.empty())
        return {};
    // For example, a 32 × 32 image needs exactly 4096 pixel bytes, and any other count gives an
    // empty result; the mask is only checked for being non-empty.
    if (static_cast<std::uint64_t>(width * height * 4) != colourPixels.size())
        return {};
    const auto pixelBytes = static_cast<std::uint32_t>(colourPixels.size());
    const auto maskBytes = static_cast<std::uint32_t>(mask.size());

    std::vector<std::uint8_t> out;
    out.reserve(kImageOffset + kHeaderSize + pixelBytes + maskBytes);
    // Directory: reserved, type 1 (icon), one image.
    put<std::uint16_t>(out, 0);
    put<std::uint16_t>(out, 1);
    put<std::uint16_t>(out, 1);
    // Directory entry; a size of 256 wraps to 0, which the format reads as 256.
    put<std::uint8_t>(out, static_cast<std::uint8_t>(colour.width & 0xff));
    put<std::uint8_t>(out, static_cast<std::uint8_t>(colour.height & 0xff));
    // Colour count and reserved byte are 0, followed by planes 0 and 32 bits per pixel.
    put<std::uint8_t>(out, 0);
    put<std::uint8_t>(out, 0);
    put<std::uint16_t>(out, 0);
    put<std::uint16_t>(out, 32);
    // The entry's byte count covers header, pixels and mask; the header's own imageSize field is
    // not used.
    put<std::uint32_t>(out, kHeaderSize + pixelBytes + maskBytes);
    put<std::uint32_t>(out, kImageOffset);
    // Image header: the icon resource counts colour image and mask together.
    put<std::uint32_t>(out, kHeaderSize);
    put<std::int32_t>(out, colour.width);
    // A 32-high image is written as 64 here; the sign of a top-down height is kept.
    put<std::int32_t>(out, colour.height * 2);
    put<std::uint16_t>(out, colour.planes);
    put<std::uint16_t>(out, 32);
    // Compression 0, then the combined pixel and mask size as the image size.
    put<std::uint32_t>(out, 0);
    put<std::uint32_t>(out, pixelBytes + maskBytes);
    put<std::int32_t>(out, colour.xPelsPerMeter);
    put<std::int32_t>(out, colour.yPelsPerMeter);
    put<std::uint32_t>(out, colour.colorsUsed);
    put<std::uint32_t>(out, colour.colorsImportant);
    out.insert(out.end(), colourPixels.begin(), colourPixels.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

} // namespace exam
