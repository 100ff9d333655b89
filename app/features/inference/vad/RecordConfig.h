#pragma once

namespace exam {

// How the microphone is recorded: 16-bit PCM chunks at this rate and channel
// count, with the platform's sound processing off.
struct RecordConfig
{
    int sampleRate = 16'000;
    int channels = 1;
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;

    bool operator==(const RecordConfig &) const = default;
};

} // namespace exam
