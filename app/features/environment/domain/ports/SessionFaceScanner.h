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

    virtual void releaseScanner(SessionDone done) { std::move(done)(success(Unit{})); }
};

} // namespace exam
