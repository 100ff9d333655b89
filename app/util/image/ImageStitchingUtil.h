#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace exam {

// Lays encoded pictures out as the tiles of a grid in one JPEG, e.g. the room
// checkpoints' pictures for a room verification without a video.
class ImageStitchingUtil
{
public:
    static constexpr int tileSize = 384;
    // At most 8 × 8 tiles: a 3072-pixel square, whatever the caller asks.
    static constexpr int maxTilesPerSide = 8;

    // The first columns × rows pictures are decoded in order; those that do
    // not decode are skipped and take no tile. Each is turned upright by its
    // orientation metadata and stretched to a 384-pixel square (nearest
    // neighbour); the k-th decoded one goes to column k mod columns, row
    // k div columns, on a black canvas `columns` tiles wide and `rows` tiles
    // high. The result is a baseline JPEG of quality 85, or nothing when no
    // picture decodes.
    static std::optional<QByteArray> createGridStitchedImage(int columns, const QList<QByteArray> &images, int rows);
};

} // namespace exam
