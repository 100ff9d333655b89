#pragma once

#include <QMetaType>

namespace exam {

// A level reading of the microphone in dBFS (0 is full scale, -160 silence):
// the loudest sample since the previous reading and the loudest so far.
struct Amplitude
{
    Q_GADGET
    Q_PROPERTY(double current MEMBER current CONSTANT)
    Q_PROPERTY(double max MEMBER max CONSTANT)
public:
    static constexpr double silence = -160.0;

    double current = silence;
    double max = silence;

    bool operator==(const Amplitude &) const = default;
};

} // namespace exam
