#pragma once

#include "core/enums/ResponseStatus.h"
#include "features/verify/domain/ScanFaceState.h"
#include "features/verify/domain/VerificationStep.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace exam {

// The verification flow's state. Only the step and the face scan's state
// move; the other fields are kept for the phone flow and stay empty.
struct VerifyState
{
    Q_GADGET
    // The step's position, 0 when there is none.
    Q_PROPERTY(int stepPosition READ stepPosition CONSTANT)
    // The face scan's position, -1 when no scan has started.
    Q_PROPERTY(int scanFacePosition READ scanFacePosition CONSTANT)
public:
    std::optional<VerificationStep> verificationStep;
    std::optional<QString> scanQrState;
    std::optional<ScanFaceState> scanFaceState;
    std::optional<QString> qrData;
    std::optional<QList<QByteArray>> faces;
    std::optional<QList<QByteArray>> environmentImages;
    std::optional<QString> scanEnvironmentState;
    ResponseStatus status = ResponseStatus::INIT;
    std::optional<QString> error;

    int stepPosition() const { return verificationStep ? int(*verificationStep) : 0; }
    int scanFacePosition() const { return scanFaceState ? int(*scanFaceState) : -1; }

    bool operator==(const VerifyState &) const = default;
};

} // namespace exam
