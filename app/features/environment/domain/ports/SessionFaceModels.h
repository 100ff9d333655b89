#pragma once

#include "core/providers/Notifier.h"
#include "features/environment/domain/ports/SessionRelease.h"

namespace exam {

// The face detection and recognition model sessions as the safe exit
// releases them and the face scan page prepares them. The inference feature
// implements it; a second release does nothing.
class SessionFaceModels : public exam::Notifier
{
    Q_OBJECT
public:
    using Notifier::Notifier;

    // Loads the models; without any to load there is nothing to wait for.
    virtual void prepareModels(const SessionDone &done) { done(success(Unit{})); }
    virtual void releaseModels() {}
};

} // namespace exam
