#pragma once

#include "core/providers/Notifier.h"
#include "features/verify/domain/VerifyState.h"

namespace exam {

// Records where the examinee stands in the verification flow. Steps only
// move forward; a fresh notifier starts at scanQrCode.
class VerifyProvider : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::VerifyState state READ state NOTIFY stateChanged)
public:
    explicit VerifyProvider(QObject *parent = nullptr);

    const VerifyState &state() const { return _state; }

    // On to the room check; the face scan's state is kept.
    Q_INVOKABLE void setStepVerification();
    // The face scan's new state; the step is kept.
    void changeScanFaceState(ScanFaceState scanFaceState);
    Q_INVOKABLE void changeScanFacePosition(int position);

private:
    VerifyState _state;
};

} // namespace exam
