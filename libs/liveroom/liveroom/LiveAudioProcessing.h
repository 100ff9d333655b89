#pragma once

namespace exam {

// The processing the room applies to its microphone before encoding, as
// read from its running pipeline: all false while no microphone is
// published, or where GStreamer's webrtcdsp element is missing.
struct LiveAudioProcessing
{
    bool noiseSuppression = false;
    bool echoCancellation = false;
    bool gainControl = false;
    bool highPassFilter = false;
    // The echo canceller hears what the room plays back (a remote
    // participant's audio runs through its echo probe).
    bool hearsPlayback = false;

    bool operator==(const LiveAudioProcessing &) const = default;
};

} // namespace exam
