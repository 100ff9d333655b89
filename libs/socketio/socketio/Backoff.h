#pragma once

#include <functional>

namespace exam::socketio {

// Exponential back-off with jitter, as the reference Socket.IO client does it:
// min * factor^attempt, moved up or down by up to jitter * that, capped at max.
class Backoff
{
public:
    // random() returns a value in [0, 1).
    Backoff(int minMs, int maxMs, double jitter, std::function<double()> random, double factor = 2.0);

    // The wait before the next attempt; counts the attempt.
    int duration();
    void reset() { _attempts = 0; }
    int attempts() const { return _attempts; }

private:
    int _minMs;
    int _maxMs;
    double _jitter;
    double _factor;
    std::function<double()> _random;
    int _attempts = 0;
};

} // namespace exam::socketio
