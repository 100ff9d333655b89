/*
 * Computes reconnection waits that grow geometrically, using the number of earlier duration()
 * calls as the exponent. Each wait is randomly moved up or down by up to the jitter share and
 * clamped to the maximum. reset() starts the growth over.
 */
#include "socketio/Backoff.h"

#include <algorithm>
#include <cmath>

namespace exam::socketio {

Backoff::Backoff(int minMs, int maxMs, double jitter, std::function<double()> random, double factor)
    : _minMs(std::max(0, minMs))
    , _maxMs(std::max(_minMs, maxMs))
    , _jitter(std::clamp(jitter, 0.0, 1.0))
    , _factor(factor)
    , _random(std::move(random))
{
}

int Backoff::duration()
{
    // Computed in double and capped before converting, so many attempts never overflow.
    double ms = double(_minMs) * std::pow(_factor, double(std::min(_attempts, 62)));
    ++_attempts;
    if (_jitter > 0 && _random) {
        const double r = _random();
        const double deviation = std::floor(r * _jitter * ms);
        // With min 1000 and factor 2, the third call (attempts 2) starts at 4000; with jitter 0.5
        // and r 0.35 the deviation is 700, and floor(3.5) = 3 is odd, so the result is 4700.
        ms = (int(std::floor(r * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    return int(std::clamp(ms, 0.0, double(_maxMs)));
}

} // namespace exam::socketio
