#pragma once

namespace exam {

// The switch of the test-pattern camera and microphone, for walking the exam
// path on a machine without either (a virtual display, Wine): on when the
// environment variable EXAM_CAMERA_STANDIN is 1. Only a build with the demo
// stand-ins (EXAM_DEMO_STANDINS) has this class; a release reads no such
// variable and always uses the machine's own devices.
class DeviceStandIn
{
public:
    static bool enabled();
};

} // namespace exam
