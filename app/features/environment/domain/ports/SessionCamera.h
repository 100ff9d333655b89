#pragma once

#include "core/providers/Notifier.h"
#include "features/environment/domain/ports/SessionRelease.h"

namespace exam {

// The pre-exam camera holder as the proctoring session uses it: the live
// room takes the camera device from it before publishing and gives it back
// afterwards; the safe exit releases it. The camera feature implements it;
// this base stands for a machine without that feature: nothing to release,
// nothing to open.
class SessionCamera : public exam::Notifier
{
    Q_OBJECT
public:
    using Notifier::Notifier;

    // Implementations keep the callback for later, hence taken by value.
    // NOLINTBEGIN(performance-unnecessary-value-param)
    // Lets go of the camera device; `done` runs once it is free.
    virtual void disposeCamera(SessionDone done) { done(success(Unit{})); }
    // Opens the front camera again (or the first one); `done` runs once open.
    virtual void initializeCamera(SessionDone done) { done(success(Unit{})); }
    // NOLINTEND(performance-unnecessary-value-param)
};

} // namespace exam
