#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace exam {

// Puts the room checkpoints' pictures side by side in one JPEG, for a room
// verification without a video.
class RoomImageGrid
{
public:
    static constexpr int tileSize = 384;

    // Tile i of the first rows × columns pictures goes to column i mod rows,
    // row i div rows, each scaled to a 384-pixel square, on a canvas
    // `columns` tiles wide and `rows` tiles high. Pictures that do not decode
    // are skipped; none at all gives nothing.
    static std::optional<QByteArray> stitch(int rows, const QList<QByteArray> &images, int columns);
};

} // namespace exam
