/*
 * Keeps the orientation filter: predict adds each gyroscope rate, less that axis's bias, times the
 * step to its angle and grows the covariance by Q. updateYawOnly tilts the magnetometer vector by
 * the current roll and pitch, limits how far the heading may move from the last one, and pulls the
 * yaw a fixed fraction towards it. reset brings back the starting covariances and forgets the last
 * heading.
 */
#include "features/roomscan/domain/KalmanFilter3D.h"

#include <cmath>
#include <numbers>

namespace exam {

namespace {

constexpr double pi = std::numbers::pi;

double degrees(double radians)
{
    return radians * 180.0 / pi;
}

// Brings a difference of two angles into (-pi, pi] by one turn at most.
double wrapOnce(double difference)
{
    if (difference > pi)
        return difference - 2 * pi;
    if (difference < -pi)
        return difference + 2 * pi;
    return difference;
}

} // namespace

KalmanFilter3D::KalmanFilter3D()
{
    initialize();
}

void KalmanFilter3D::initialize()
{
    _x = {};
    _p = {};
    _q = {};
    _r = {};
    for (int i = 0; i < 6; ++i) {
        // Angles start with variance 1 and biases with 0.1, and each gets its own noise on the
        // diagonal only.
        _p[i][i] = i < 3 ? 1.0 : 0.1;
        _q[i][i] = i < 3 ? 0.005 : 0.0001;
    }
    _r[0][0] = 0.5;
    _r[1][1] = 0.5;
    _r[2][2] = 0.3;
}

void KalmanFilter3D::predict(double gx, double gy, double gz, double dtSeconds)
{
    // Example: gx 0.2 rad/s, bias 0 and a 0.2 s step add 0.04 rad to the roll; nothing here is
    // wrapped.
    _x[0] += (gx - _x[3]) * dtSeconds;
    _x[1] += (gy - _x[4]) * dtSeconds;
    _x[2] += (gz - _x[5]) * dtSeconds;
    // The transition is the identity, so P = F P F^T + Q only adds Q.
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j)
            _p[i][j] += _q[i][j];
    }
}

void KalmanFilter3D::updateYawOnly(double mx, double my, double mz)
{
    const double roll = _x[0];
    const double pitch = _x[1];
    const double xh = mx * std::cos(pitch) + mz * std::sin(pitch);
    const double yh = mx * std::sin(roll) * std::sin(pitch) + my * std::cos(roll)
                      - mz * std::sin(roll) * std::cos(pitch);
    double measured = std::atan2(-yh, xh);

    if (_hasMeasuredYaw) {
        const double jump = wrapOnce(measured - _lastMeasuredYaw);
        // Example: last heading 0 and a measured 1.2 give a jump of 1.2, which is cut to 0.5.
        if (std::abs(jump) > yawSpikeLimit)
            measured = _lastMeasuredYaw + (jump > 0 ? yawSpikeLimit : -yawSpikeLimit);
    } else {
        // The first heading is taken without a limit.
        _hasMeasuredYaw = true;
    }
    _lastMeasuredYaw = measured;

    const double innovation = wrapOnce(measured - _x[2]);
    // Example: an innovation of 0.4 rad moves the yaw by 0.04.
    _x[2] = normalizeAngle(_x[2] + yawGain * innovation);
}

void KalmanFilter3D::reset()
{
    initialize();
    _lastMeasuredYaw = 0;
    _hasMeasuredYaw = false;
}

double KalmanFilter3D::roll() const
{
    return degrees(_x[0]);
}

double KalmanFilter3D::pitch() const
{
    return degrees(_x[1]);
}

double KalmanFilter3D::yaw() const
{
    return degrees(_x[2]);
}

void KalmanFilter3D::setAngles(double roll, double pitch, double yaw)
{
    _x[0] = roll;
    _x[1] = pitch;
    _x[2] = yaw;
}

double KalmanFilter3D::normalizeAngle(double angle)
{
    while (angle > pi)
        angle -= 2 * pi;
    while (angle < -pi)
        angle += 2 * pi;
    return angle;
}

} // namespace exam
