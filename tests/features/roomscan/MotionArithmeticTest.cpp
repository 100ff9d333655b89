#include "ManualClock.h"
#include "ScriptedMotionSource.h"

#include "features/roomscan/domain/ImuSensorService.h"
#include "features/roomscan/domain/KalmanFilter3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using exam::testing::ManualClock;
using exam::testing::ScriptedMotionSource;

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

constexpr double pi = std::numbers::pi;
using Sensor = MotionSource::Sensor;

double degrees(double radians)
{
    return radians * 180.0 / pi;
}

// A magnetometer vector whose tilt-free heading (at roll and pitch 0) is `yaw`.
void measureYaw(KalmanFilter3D &filter, double yaw)
{
    filter.updateYawOnly(std::cos(yaw), -std::sin(yaw), 0);
}

} // namespace

// The gyroscope's rates are integrated over the time that passed: a constant
// rate reaches the same angle at any sampling period.
TEST(KalmanFilter3DTest, ConstantRateReachesItsAngleAtAnySampling)
{
    struct Case
    {
        double rate;  // rad/s about y
        double stepS; // seconds between readings
        int readings;
        double pitchDegrees;
    };
    const Case cases[] = {
        {0.5, 0.2, 10, degrees(1.0)},
        {0.5, 0.02, 100, degrees(1.0)},
        {-1.0, 0.2, 5, degrees(-1.0)},
        {pi / 2, 0.2, 25, 450.0}, // more than a turn: the pitch is not wrapped
    };
    for (const Case &c : cases) {
        KalmanFilter3D filter;
        for (int i = 0; i < c.readings; ++i)
            filter.predict(0, c.rate, 0, c.stepS);
        EXPECT_NEAR(filter.pitch(), c.pitchDegrees, 1e-9) << c.rate << " rad/s every " << c.stepS << " s";
        EXPECT_NEAR(filter.roll(), 0, 1e-12);
        // P grows by Q at every prediction.
        EXPECT_NEAR(filter.covariance()[1][1], 1.0 + 0.005 * c.readings, 1e-9);
        EXPECT_NEAR(filter.covariance()[4][4], 0.1 + 0.0001 * c.readings, 1e-9);
    }
}

TEST(KalmanFilter3DTest, YawCorrectionLimitsSpikesAndWraps)
{
    struct Case
    {
        const char *name;
        std::optional<double> lastMeasured; // a first reading before the one under test
        double estimate;                    // the yaw estimate before the reading
        double measured;
        double expectedEstimate;
    };
    // With a first reading taken, the estimate has moved by a tenth of it;
    // each case sets the estimate again before the reading under test.
    const Case cases[] = {
        {"first reading is taken unlimited", std::nullopt, 0.0, 1.0, 0.1},
        {"0.6 above the last is taken as 0.5 above", 0.0, 0.0, 0.6, 0.05},
        {"0.4 above the last is taken as it is", 0.0, 0.0, 0.4, 0.04},
        {"3.1 to -3.1 wraps and is not limited", 3.1, 3.1, -3.1, 3.1 + 0.1 * (2 * pi - 6.2)},
        {"innovation wraps across pi", -3.0 + 0.0, 3.0, -3.0, 3.0 + 0.1 * (2 * pi - 6.0)},
    };
    for (const Case &c : cases) {
        KalmanFilter3D filter;
        if (c.lastMeasured)
            measureYaw(filter, *c.lastMeasured);
        filter.setAngles(0, 0, c.estimate);
        measureYaw(filter, c.measured);
        EXPECT_NEAR(filter.state()[2], c.expectedEstimate, 1e-6) << c.name;
    }
}

TEST(KalmanFilter3DTest, NormalizeAndReset)
{
    EXPECT_NEAR(KalmanFilter3D::normalizeAngle(3.15), 3.15 - 2 * pi, 1e-12);
    EXPECT_EQ(KalmanFilter3D::normalizeAngle(pi), pi);
    EXPECT_EQ(KalmanFilter3D::normalizeAngle(-pi), -pi);
    EXPECT_NEAR(KalmanFilter3D::normalizeAngle(-7.0), -7.0 + 2 * pi, 1e-12);

    KalmanFilter3D filter;
    filter.setAngles(0, 7.0, 3.1);
    EXPECT_NEAR(filter.pitch(), 401.07, 0.01); // not wrapped
    measureYaw(filter, 3.0);
    filter.predict(1, 1, 1, 0.2);
    filter.reset();
    const KalmanFilter3D fresh;
    EXPECT_EQ(filter.state(), fresh.state());
    EXPECT_EQ(filter.covariance(), fresh.covariance());
    // The first heading after a reset is taken unlimited again.
    measureYaw(filter, 2.0);
    EXPECT_NEAR(filter.state()[2], 0.2, 1e-9);
}

class ImuSensorServiceTest : public ::testing::Test
{
protected:
    // One reading, then `ms` of time.
    void send(Sensor sensor, double x, double y, double z, int ms = 0)
    {
        source.send(sensor, x, y, z);
        if (ms)
            clock.advance(ms);
    }

    ManualClock clock;
    ScriptedMotionSource source;
    ImuSensorService imu{&source, &clock};
};

// The rotation the room scan follows: gyroscope readings every 200 ms, each
// step integrated over its 200 ms and accepted.
TEST_F(ImuSensorServiceTest, ConstantRotationAt200MsReachesTheAngle)
{
    imu.startSensors();
    EXPECT_EQ(source.lastPeriodMs, 200);
    EXPECT_EQ(imu.state().status, ImuStatus::Processing);
    const double rate = pi / 4; // 45°/s: 100° after 2.22 s
    for (int i = 0; i < 10; ++i) {
        clock.advance(200);
        send(Sensor::Gyroscope, 0.001, rate, 0);
    }
    EXPECT_NEAR(imu.state().pitch, 90.0, 1e-6);
    EXPECT_NEAR(imu.state().gyroY, rate, 1e-12);
    // The published rotation is the sum of the pitch at each step.
    double sum = 0;
    for (int i = 1; i <= 10; ++i)
        sum += 9.0 * i;
    EXPECT_NEAR(imu.state().rotation, sum, 1e-6);
    EXPECT_EQ(imu.state().lastUpdate, clock.nowUtc());
}

TEST_F(ImuSensorServiceTest, FilterStepAcceptance)
{
    struct Case
    {
        const char *name;
        int gapMs;
        double gyroX;
        bool published;
    };
    const Case cases[] = {
        {"200 ms apart", 200, 0.01, true},
        {"1 ms apart is too close", 1, 0.01, false},
        {"500 ms apart is a pause", 500, 0.01, false},
        {"x rate exactly 0", 200, 0.0, false},
    };
    for (const Case &c : cases) {
        ManualClock caseClock;
        ScriptedMotionSource caseSource;
        ImuSensorService service(&caseSource, &caseClock);
        service.startSensors();
        caseClock.advance(c.gapMs);
        caseSource.send(Sensor::Gyroscope, c.gyroX, 1.0, 0);
        // predict ran in every case; the angle is published only for an accepted step.
        EXPECT_GT(service.filter().pitch(), 0) << c.name;
        EXPECT_EQ(service.state().pitch != 0, c.published) << c.name;
    }
}

TEST_F(ImuSensorServiceTest, MotionIntensityOverTheWindow)
{
    struct Case
    {
        double magnitude;
        double intensity;
        bool moving;
    };
    const Case cases[] = {{9.81, 0, false}, {12.0, 2.19, true}, {7.7, 2.11, true}, {10.81, 1.0, false}};
    for (const Case &c : cases) {
        imu.startSensors();
        for (int i = 0; i < 10; ++i)
            send(Sensor::Accelerometer, 0, 0, c.magnitude);
        EXPECT_NEAR(imu.state().motionIntensity, c.intensity, 1e-9) << c.magnitude;
        EXPECT_EQ(imu.state().isMoving, c.moving) << c.magnitude;
    }
    // The eleventh reading drops the first from the window of ten.
    imu.startSensors();
    send(Sensor::Accelerometer, 0, 0, 19.81);
    for (int i = 0; i < 10; ++i)
        send(Sensor::Accelerometer, 0, 0, 9.81);
    EXPECT_NEAR(imu.state().motionIntensity, 0, 1e-9);
}

TEST_F(ImuSensorServiceTest, HeadingOfTheRawMagnetometer)
{
    imu.startSensors();
    const struct
    {
        double x, y, heading;
    } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}};
    for (const auto &c : cases) {
        send(Sensor::Magnetometer, c.x, c.y, 0);
        EXPECT_NEAR(imu.state().heading, c.heading, 1e-9);
        EXPECT_EQ(imu.state().magX, c.x);
    }
}

TEST_F(ImuSensorServiceTest, CalibrationProgressCountsTheFirstHundredOfEach)
{
    imu.startSensors();
    for (int i = 0; i < 50; ++i)
        send(Sensor::Accelerometer, 0, 0, 9.81);
    for (int i = 0; i < 30; ++i)
        send(Sensor::Magnetometer, 1, 0, 0);
    clock.advance(200);
    send(Sensor::Gyroscope, 0.01, 0, 0);
    EXPECT_NEAR(imu.state().calibrationProgress, 0.4, 1e-9);
    EXPECT_FALSE(imu.state().isCalibrated);
    for (int i = 0; i < 100; ++i) {
        send(Sensor::Accelerometer, 0, 0, 9.81);
        send(Sensor::Magnetometer, 1, 0, 0);
    }
    clock.advance(200);
    send(Sensor::Gyroscope, 0.01, 0, 0);
    EXPECT_NEAR(imu.state().calibrationProgress, 1.0, 1e-9);
    EXPECT_TRUE(imu.state().isCalibrated);
}

// Starting again, also after a stream error, subscribes each sensor once;
// a device without sensors says which one is missing.
TEST_F(ImuSensorServiceTest, StartsSubscribeOnceAndMissingSensorsReport)
{
    source.missing = {Sensor::Gyroscope};
    imu.startSensors();
    EXPECT_EQ(imu.state().status, ImuStatus::Error);
    EXPECT_EQ(imu.state().errorMessage, u"Gyroscope error: no such sensor"_s);
    source.fail(Sensor::Magnetometer, QStringLiteral("broken"));
    EXPECT_EQ(imu.state().errorMessage, u"Magnetometer error: broken"_s);
    imu.startSensors();
    imu.startSensors();
    EXPECT_EQ(source.subscriptions(), 3);
    // Readings of a stream that reported an error are still handled.
    send(Sensor::Magnetometer, 0, 1, 0);
    EXPECT_NEAR(imu.state().heading, 90, 1e-9);
    imu.stopSensors();
    EXPECT_EQ(source.subscriptions(), 0);
    EXPECT_EQ(imu.state().status, ImuStatus::Initial);
}
