#pragma once

#include "core/providers/Notifier.h"
#include "features/roomscan/domain/ImuState.h"
#include "features/roomscan/domain/KalmanFilter3D.h"
#include "features/roomscan/domain/MotionSource.h"

#include <QList>
#include <QPointer>

#include <array>
#include <optional>

namespace exam {

class Clock;

// Turns the motion sensors into one motion state: the shaking from the
// accelerometer, the last gyroscope and magnetometer readings with the
// compass heading, and the orientation of a Kalman filter fed by the
// gyroscope and corrected in yaw by the smoothed magnetometer.
class ImuSensorService : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::ImuState state READ state NOTIFY stateChanged)
public:
    // How often each sensor is asked for a reading.
    static constexpr int samplingPeriodMs = 200;
    // A filter step is taken only when the previous attempt lies between
    // these two: closer readings add nothing, and a longer gap (the sensors
    // paused, the application was away) must not count as one step.
    static constexpr double minStepSeconds = 0.001;
    static constexpr double maxStepSeconds = 0.5;
    static constexpr int calibrationSamples = 100;
    static constexpr int magnitudeWindow = 10;
    static constexpr double gravity = 9.81;
    static constexpr double movingIntensity = 2.0;
    static constexpr double magnetometerSmoothing = 0.7;

    // `source` and `clock` are not owned.
    ImuSensorService(MotionSource *source, Clock *clock, QObject *parent = nullptr);

    const ImuState &state() const { return _state; }
    const KalmanFilter3D &filter() const { return _filter; }

    // Resets the filter and the samples and subscribes to the three sensors.
    // Streams still held from an earlier start are let go first, so each
    // sensor is subscribed once however often this runs.
    void startSensors();
    void stopSensors();

    void onDispose() override { stopSensors(); }

private:
    using Sensor = MotionSource::Sensor;
    using Sample = std::array<double, 3>;

    void setState(ImuState next) { replaceState(_state, std::move(next)); }
    void onReading(exam::MotionSource::Sensor sensor, double x, double y, double z);
    void onError(exam::MotionSource::Sensor sensor, const QString &text);
    void onAccelerometer(double x, double y, double z);
    void onGyroscope(double x, double y, double z);
    void onMagnetometer(double x, double y, double z);
    void filterStep();
    double calibrationProgress() const;
    double secondsSince(std::optional<qint64> ms) const;

    QPointer<MotionSource> _source;
    QPointer<Clock> _clock;
    ImuState _state;
    KalmanFilter3D _filter;
    std::optional<qint64> _lastAttemptMs;
    std::optional<qint64> _lastGyroscopeMs;
    QList<Sample> _accelerometerSamples;
    QList<Sample> _magnetometerSamples;
    QList<double> _magnitudes;
    Sample _smoothedMagnetometer{};
};

} // namespace exam
