#pragma once

#include <atomic>
#include <filesystem>
#include <string>

namespace videocompress {

struct Settings
{
    int framesPerSecond = 2;
    // Keeping the audio is not supported: a room recording never carries its sound.
    bool keepAudio = false;
    // 1 is the smallest file that still shows the room clearly: H.264 in MP4,
    // at most 1280 × 720 (either orientation, never enlarged), constant
    // quality 28 with x264's "veryfast" preset; on Windows from its own Media
    // Foundation encoder at a like quality; MPEG-4 Part 2 where neither is
    // there (Wine). No other preset exists.
    int qualityPreset = 1;
};

struct Result
{
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    std::string error; // why it failed; empty otherwise
};

// Blocking: call it off the UI thread. `cancel` is checked between frames.
// The video is written beside `output` under a temporary name and renamed at
// the end, so a cancelled or failed run creates no file at `output` and leaves
// nothing behind (a file already at `output` is replaced only by a success). The output keeps the input's
// duration and rotation; memory stays bounded whatever the input's length.
Result compress(const std::filesystem::path &input, const std::filesystem::path &output, const Settings &settings,
                const std::atomic_bool &cancel);

} // namespace videocompress
