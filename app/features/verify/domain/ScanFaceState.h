#pragma once

#include <QObject>

namespace exam {

// The face scan's state. Screens compare positions, so the order is fixed.
namespace ScanFaceStateEnum {
Q_NAMESPACE

enum class ScanFaceState {
    scaning,  // a scan is running
    dontScan, // stopped or failed
    scaned,   // the face is confirmed
};
Q_ENUM_NS(ScanFaceState)

} // namespace ScanFaceStateEnum

using ScanFaceState = ScanFaceStateEnum::ScanFaceState;

} // namespace exam
