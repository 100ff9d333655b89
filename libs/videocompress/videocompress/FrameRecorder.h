#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace videocompress {

// Writes frames that a program draws itself into a video file: MPEG-4 Part 2
// in MP4, which every FFmpeg build the program loads can both write and read
// back (the Windows build reads only a few formats), each frame shown at
// the time it is given. For recordings without a camera behind them.
class FrameRecorder
{
public:
    FrameRecorder();
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder &) = delete;
    FrameRecorder &operator=(const FrameRecorder &) = delete;

    // Starts `output` for frames of width × height (both even). False, with
    // `error` saying why, when the libraries or the file cannot be opened.
    bool open(const std::filesystem::path &output, int width, int height, std::string &error);
    // One frame of 32-bit pixels, blue first (Qt's RGB32 on a little-endian
    // machine), `milliseconds` after the first; a frame no later than the
    // one before is skipped.
    bool write(const uint8_t *pixels, int bytesPerLine, int64_t milliseconds, std::string &error);
    // Writes what the encoder still holds and the file's index.
    bool close(std::string &error);

private:
    struct Open;
    std::unique_ptr<Open> _open;
};

} // namespace videocompress
