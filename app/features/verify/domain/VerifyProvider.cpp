/*
 * Holds the verification flow's state. Each change builds a new VerifyState that copies only the
 * step and the face scan's state, then hands it to replaceState. Every other field therefore goes
 * back to its default.
 */
#include "features/verify/domain/VerifyProvider.h"

namespace exam {

VerifyProvider::VerifyProvider(QObject *parent)
    : Notifier(parent)
{
    _state.verificationStep = VerificationStep::scanQrCode;
}

void VerifyProvider::setStepVerification()
{
    VerifyState next;
    next.verificationStep = VerificationStep::scanEnvironment;
    next.scanFaceState = _state.scanFaceState;
    replaceState(_state, next);
}

void VerifyProvider::changeScanFaceState(ScanFaceState scanFaceState)
{
    VerifyState next;
    next.verificationStep = _state.verificationStep;
    next.scanFaceState = scanFaceState;
    replaceState(_state, next);
}

void VerifyProvider::changeScanFacePosition(int position)
{
    // Positions 0 to 2 map onto the enum's order. Anything else, such as -1 or 3, is ignored and
    // the state is left as it was.
    if (position >= int(ScanFaceState::scaning) && position <= int(ScanFaceState::scaned))
        changeScanFaceState(ScanFaceState(position));
}

} // namespace exam
