#pragma once

#include "core/providers/Notifier.h"
#include "features/environment/domain/ports/SessionRelease.h"

namespace exam {

// The face scanner as the safe exit releases it: stops a running scan and
// lets the camera go. The face-check feature implements it.
class SessionFaceScanner : public exam::Notifier
{
    Q_OBJECT
public:
    using Notifier::Notifier;

    // Implementations keep the callback for later, hence taken by value.
    // NOLINTBEGIN(performance-unnecessary-value-param)
    virtual void releaseScanner(SessionDone done) { done(success(Unit{})); }
    // NOLINTEND(performance-unnecessary-value-param)
};

} // namespace exam
