/*
 * Turns raw readings into a motion state: a moving flag from the averaged acceleration magnitude,
 * a compass heading, and roll, pitch and yaw from a filter that gyroscope readings advance and
 * magnetometer readings correct in yaw. startSensors clears the samples and the filter, then
 * subscribes all three sensors. Each reading updates _state through setState, and any sensor error
 * switches it to Error.
 */
#include "features/roomscan/domain/ImuSensorService.h"

#include "core/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

constexpr std::array allSensors = {MotionSource::Sensor::Accelerometer, MotionSource::Sensor::Gyroscope,
                                   MotionSource::Sensor::Magnetometer};

} // namespace

ImuSensorService::ImuSensorService(MotionSource *source, Clock *clock, QObject *parent)
    : Notifier(parent)
    , _source(source)
    , _clock(clock)
{
    if (_source) {
        connect(_source, &MotionSource::reading, this, &ImuSensorService::onReading);
        connect(_source, &MotionSource::error, this, &ImuSensorService::onError);
    }
}

void ImuSensorService::startSensors()
{
    // The state goes to Processing before the checks, so listeners see it even when the start
    // fails right after.
    ImuState next = _state;
    next.status = ImuStatus::Processing;
    setState(next);

    _filter.reset();
    _accelerometerSamples.clear();
    _magnetometerSamples.clear();
    _magnitudes.clear();
    _lastGyroscopeMs.reset();
    if (!_source || !_clock) {
        next.status = ImuStatus::Error;
        next.errorMessage = u"Failed to start sensors: "_s + u"no motion sensor service"_s;
        setState(next);
        return;
    }
    // Existing subscriptions are dropped first because a subscribed source ignores subscribe; this
    // restarts each sensor at samplingPeriodMs.
    for (Sensor sensor : allSensors) {
        if (_source->isSubscribed(sensor))
            _source->unsubscribe(sensor);
    }
    for (Sensor sensor : allSensors)
        _source->subscribe(sensor, samplingPeriodMs);
    // The first gyroscope step and the first filter step are measured from this moment.
    _lastAttemptMs = _clock->monotonicMs();
}

void ImuSensorService::stopSensors()
{
    if (_source) {
        for (Sensor sensor : allSensors) {
            if (_source->isSubscribed(sensor))
                _source->unsubscribe(sensor);
        }
    }
    ImuState next = _state;
    next.status = ImuStatus::Initial;
    setState(next);
}

void ImuSensorService::onReading(MotionSource::Sensor sensor, double x, double y, double z)
{
    switch (sensor) {
    case Sensor::Accelerometer:
        onAccelerometer(x, y, z);
        break;
    case Sensor::Gyroscope:
        onGyroscope(x, y, z);
        break;
    case Sensor::Magnetometer:
        onMagnetometer(x, y, z);
        break;
    }
}

void ImuSensorService::onError(MotionSource::Sensor sensor, const QString &text)
{
    ImuState next = _state;
    next.status = ImuStatus::Error;
    next.errorMessage = MotionSource::sensorName(sensor) + u" error: "_s + text;
    setState(next);
}

void ImuSensorService::onAccelerometer(double x, double y, double z)
{
    if (_accelerometerSamples.size() < calibrationSamples)
        _accelerometerSamples.append({x, y, z});
    _magnitudes.append(std::sqrt(x * x + y * y + z * z));
    // A sliding window of the last magnitudeWindow magnitudes. If gravity were 9.8, a mean of 10.3
    // would give an intensity of 0.5, which counts as moving above movingIntensity.
    if (_magnitudes.size() > magnitudeWindow)
        _magnitudes.removeFirst();
    const double mean = std::accumulate(_magnitudes.cbegin(), _magnitudes.cend(), 0.0) / double(_magnitudes.size());
    const double intensity = std::abs(mean - gravity);
    ImuState next = _state;
    next.isMoving = intensity > movingIntensity;
    next.motionIntensity = intensity;
    setState(next);
}

void ImuSensorService::onGyroscope(double x, double y, double z)
{
    const qint64 now = _clock ? _clock->monotonicMs() : 0;
    ImuState next = _state;
    next.gyroX = x;
    next.gyroY = y;
    next.gyroZ = z;
    next.lastUpdate = _clock ? std::optional(_clock->nowUtc()) : std::nullopt;
    setState(next);

    // The rates hold since the previous reading (the first one: since the
    // start), at most over one step's length.
    const std::optional<qint64> since = _lastGyroscopeMs ? _lastGyroscopeMs : _lastAttemptMs;
    // Example: a reading 30 ms after the last one gives dt 0.03. A longer gap than maxStepSeconds
    // is cut to it, and a clock that went back gives 0.
    const double dt = since ? std::clamp(double(now - *since) / 1000.0, 0.0, maxStepSeconds) : 0.0;
    _lastGyroscopeMs = now;
    _filter.predict(x, y, z, dt);
    filterStep();
}

void ImuSensorService::onMagnetometer(double x, double y, double z)
{
    // Exponential smoothing per axis: with a factor of 0.9, a smoothed 20 and a reading of 30 give
    // 21. The smoothed values feed the filter.
    for (int i = 0; i < 3; ++i) {
        const double reading = std::array{x, y, z}[i];
        _smoothedMagnetometer[i] = magnetometerSmoothing * _smoothedMagnetometer[i]
                                   + (1 - magnetometerSmoothing) * reading;
    }
    if (_magnetometerSamples.size() < calibrationSamples)
        _magnetometerSamples.append({x, y, z});
    // The heading in degrees from 0 to 360, taken from the raw x and y: y 1, x -1 gives 135; y -1,
    // x -1 gives -135, which is raised to 225.
    double heading = std::atan2(y, x) * 180.0 / std::numbers::pi;
    if (heading < 0)
        heading += 360.0;
    ImuState next = _state;
    next.magX = x;
    next.magY = y;
    next.magZ = z;
    next.heading = heading;
    next.lastUpdate = _clock ? std::optional(_clock->nowUtc()) : std::nullopt;
    setState(next);
    filterStep();
}

void ImuSensorService::filterStep()
{
    const qint64 now = _clock ? _clock->monotonicMs() : 0;
    const double dt = secondsSince(_lastAttemptMs);
    // A step counts only after an earlier attempt, between minStepSeconds and maxStepSeconds since
    // that attempt, and with a nonzero gyroscope x. The attempt time moves on whether or not the
    // step is taken.
    const bool accepted = _lastAttemptMs && dt > minStepSeconds && dt < maxStepSeconds && _state.gyroX != 0;
    _lastAttemptMs = now;
    if (!accepted)
        return;
    if (_state.magX != 0)
        _filter.updateYawOnly(_smoothedMagnetometer[0], _smoothedMagnetometer[1], _smoothedMagnetometer[2]);
    ImuState next = _state;
    // rotation adds the filter's pitch at every accepted step instead of holding it.
    next.rotation += _filter.pitch();
    next.roll = _filter.roll();
    next.pitch = _filter.pitch();
    next.yaw = _filter.yaw();
    next.isCalibrated = _accelerometerSamples.size() >= calibrationSamples
                        && _magnetometerSamples.size() >= calibrationSamples;
    next.calibrationProgress = calibrationProgress();
    setState(next);
}

double ImuSensorService::calibrationProgress() const
{
    // Both sample lists fill up to calibrationSamples, so with 50 allowed, 50 and 25 give 0.75.
    const auto filled = double(_accelerometerSamples.size() + _magnetometerSamples.size());
    return std::clamp(filled / (2.0 * calibrationSamples), 0.0, 1.0);
}

double ImuSensorService::secondsSince(std::optional<qint64> ms) const
{
    if (!ms || !_clock)
        return 0;
    return double(_clock->monotonicMs() - *ms) / 1000.0;
}

} // namespace exam
