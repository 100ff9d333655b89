#pragma once

#include "core/providers/Notifier.h"

namespace exam {

// The face detection and recognition model sessions as the safe exit
// releases them. The inference feature implements it; a second release does
// nothing.
class SessionFaceModels : public exam::Notifier
{
    Q_OBJECT
public:
    using Notifier::Notifier;

    virtual void releaseModels() {}
};

} // namespace exam
