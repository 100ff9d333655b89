#pragma once

#include <QObject>

namespace exam {

// Where the examinee stands in the verification flow, in order.
namespace VerificationStepEnum {
Q_NAMESPACE

enum class VerificationStep {
    scanQrCode,      // the start
    scanEnvironment, // after a confirmed face scan: the room check
};
Q_ENUM_NS(VerificationStep)

} // namespace VerificationStepEnum

using VerificationStep = VerificationStepEnum::VerificationStep;

} // namespace exam
