#pragma once

#include <span>

namespace exam {

// A streaming voice-activity detector: it takes 16 kHz mono samples in
// [-1, 1) as they come and says whether speech is going on now.
class VoiceDetector
{
public:
    virtual ~VoiceDetector() = default;

    virtual void acceptWaveform(std::span<const float> samples) = 0;
    // True from the moment a speech segment counts until the silence that ends it.
    virtual bool isDetected() const = 0;
};

} // namespace exam
