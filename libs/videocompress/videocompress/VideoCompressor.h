#pragma once

#include <atomic>
#include <filesystem>
#include <string>

namespace videocompress {

struct Settings
{
    int framesPerSecond = 2;
    bool keepAudio = false;
    // 1 is the smallest file that still shows the room clearly.
    int qualityPreset = 1;
};

struct Result
{
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    std::string error; // why it failed; empty otherwise
};

// Blocking: call it off the UI thread. `cancel` is checked between frames.
// A cancelled or failed run leaves no file at `output`.
Result compress(const std::filesystem::path &input, const std::filesystem::path &output, const Settings &settings,
                const std::atomic_bool &cancel);

} // namespace videocompress
