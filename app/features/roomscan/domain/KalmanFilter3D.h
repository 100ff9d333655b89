#pragma once

#include <array>

namespace exam {

// The device's orientation (roll, pitch, yaw) and a gyroscope bias per axis,
// kept by a small Kalman filter: the gyroscope's rates are integrated over
// the time between readings, and the magnetometer's tilt-compensated heading
// pulls the yaw towards it. Angles are radians inside, degrees outside.
// Roll and pitch are never wrapped: the pitch keeps adding up the turns
// about the device's y axis, which is how the room scan counts its sweep.
class KalmanFilter3D
{
public:
    using Vector6 = std::array<double, 6>;
    using Matrix6 = std::array<Vector6, 6>;
    using Matrix3 = std::array<std::array<double, 3>, 3>;

    // The yaw correction's gain, and how far one heading may move from the
    // last one (radians): a larger jump is a disturbed reading, followed
    // only by this much.
    static constexpr double yawGain = 0.1;
    static constexpr double yawSpikeLimit = 0.5;

    KalmanFilter3D();

    // Integrates the rates (rad/s about x, y, z) over `dtSeconds`.
    void predict(double gx, double gy, double gz, double dtSeconds);
    // Corrects the yaw from a magnetometer vector in the device's axes (any
    // unit: only its direction counts), tilted by the current roll and pitch.
    void updateYawOnly(double mx, double my, double mz);
    void reset();

    double roll() const;
    double pitch() const;
    double yaw() const;

    // The state as it is, for tests and the service's arithmetic.
    const Vector6 &state() const { return _x; }
    const Matrix6 &covariance() const { return _p; }
    // Sets an angle (radians) directly; tests start from a given attitude.
    void setAngles(double roll, double pitch, double yaw);

    // Brings an angle into [-pi, pi]; pi and -pi themselves stay.
    static double normalizeAngle(double angle);

private:
    void initialize();

    Vector6 _x{};
    Matrix6 _p{};
    Matrix6 _q{};
    Matrix3 _r{};
    double _lastMeasuredYaw = 0;
    bool _hasMeasuredYaw = false;
};

} // namespace exam
