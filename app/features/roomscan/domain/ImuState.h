#pragma once

#include "features/roomscan/domain/ImuStatus.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace exam {

// What the motion sensors show: the last gyroscope and magnetometer
// readings, the compass heading, how much the device shakes, how far the
// calibration samples are filled, and the filter's angles in degrees.
// The accelerometer is only used for the shaking: its readings, like the
// tilt, are not published and stay 0.
struct ImuState
{
    Q_GADGET
    Q_PROPERTY(exam::ImuStatusEnum::ImuStatus status MEMBER status CONSTANT)
    Q_PROPERTY(double pitch MEMBER pitch CONSTANT)
    Q_PROPERTY(double yaw MEMBER yaw CONSTANT)
    Q_PROPERTY(double roll MEMBER roll CONSTANT)
    Q_PROPERTY(bool isMoving MEMBER isMoving CONSTANT)
    Q_PROPERTY(double motionIntensity MEMBER motionIntensity CONSTANT)
    Q_PROPERTY(double calibrationProgress MEMBER calibrationProgress CONSTANT)
public:
    ImuStatus status = ImuStatus::Initial;
    // The sum, over the accepted filter steps, of the pitch at that step.
    double rotation = 0;
    double accelX = 0;
    double accelY = 0;
    double accelZ = 0;
    double gyroX = 0;
    double gyroY = 0;
    double gyroZ = 0;
    double magX = 0;
    double magY = 0;
    double magZ = 0;
    double roll = 0;
    double pitch = 0;
    double yaw = 0;
    double tiltX = 0;
    double tiltY = 0;
    // Degrees in [0, 360) of the last raw magnetometer reading.
    double heading = 0;
    bool isMoving = false;
    // How far the mean acceleration lies from gravity (m/s²).
    double motionIntensity = 0;
    bool isCalibrated = false;
    double calibrationProgress = 0;
    // The last error; never cleared.
    std::optional<QString> errorMessage;
    std::optional<QDateTime> lastUpdate;

    bool operator==(const ImuState &) const = default;
};

} // namespace exam
