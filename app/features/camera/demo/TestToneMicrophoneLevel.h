#pragma once

#include "features/camera/domain/MicrophoneLevel.h"
#include "shared/devices/demo/TestTone.h"

namespace exam {

class Clock;
class Timer;

// The level of the test-pattern microphone: its tone, a block every 100 ms
// of the clock while the meter lives. Only a build with the demo stand-ins
// has it (see DeviceStandIn).
class TestToneMicrophoneLevel : public MicrophoneLevel
{
    Q_OBJECT
public:
    explicit TestToneMicrophoneLevel(Clock *clock, QObject *parent = nullptr);

    bool hasMicrophone() const override { return true; }
    void onDispose() override;

private:
    TestTone _tone;
    Timer *_timer = nullptr;
};

} // namespace exam
