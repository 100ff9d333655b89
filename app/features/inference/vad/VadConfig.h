#pragma once

namespace exam {

// The detector's parameters; the defaults are those of the exam session.
struct VadConfig
{
    // Probability above which a window counts as speech.
    float threshold = 0.5F;
    // Silence that ends a speech segment.
    double minSilenceSeconds = 0.25;
    // Speech needed before a segment counts.
    double minSpeechSeconds = 0.5;
    // A longer segment is cut and a new one begins.
    double maxSpeechSeconds = 5.0;
    int windowSize = 512;
    int sampleRate = 16'000;
    int threads = 1;
};

} // namespace exam
