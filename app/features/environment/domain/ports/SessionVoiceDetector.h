#pragma once

#include "core/providers/Notifier.h"
#include "features/environment/domain/ports/SessionRelease.h"

namespace exam {

// Voice-activity detection as the proctoring session drives it. The
// inference feature implements it; stopping a detector that is not running
// does nothing.
class SessionVoiceDetector : public exam::Notifier
{
    Q_OBJECT
public:
    using Notifier::Notifier;

    // Implementations keep the callback for later, hence taken by value.
    // NOLINTBEGIN(performance-unnecessary-value-param)
    virtual void stopDetector(SessionDone done) { done(success(Unit{})); }
    // NOLINTEND(performance-unnecessary-value-param)
};

} // namespace exam
