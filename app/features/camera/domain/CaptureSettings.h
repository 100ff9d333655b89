#pragma once

namespace exam {

// How a controller captures. Bit rates are left to the platform.
struct CaptureSettings
{
    enum class Resolution {
        Medium, // about 640 by 480
        High,   // about 1280 by 720
    };

    Resolution resolution = Resolution::Medium;
    int framesPerSecond = 10;
    bool audio = true;
    // Still pictures are always written as JPEG.

    bool operator==(const CaptureSettings &) const = default;
};

} // namespace exam
