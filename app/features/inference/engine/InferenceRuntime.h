#pragma once

#include "core/either/Either.h"
#include "features/inference/engine/InferenceSession.h"
#include "features/inference/engine/SessionSettings.h"

#include <QByteArrayView>

#include <functional>
#include <memory>

namespace exam {

// The one seam between the client and an inference back end (ONNX Runtime
// today): a process-wide runtime environment that builds sessions from model
// bytes held in memory. Sessions may be built on any thread.
class InferenceRuntime
{
public:
    virtual ~InferenceRuntime() = default;

    // A session for the model in `model`, or the back end's error (a model
    // it cannot read, an unknown operator).
    virtual Result<std::shared_ptr<InferenceSession>> createSession(QByteArrayView model,
                                                                    const SessionSettings &settings) = 0;

    // Lets go of the environment. Sessions built from it keep what they
    // need until they are released themselves. Releasing twice does nothing.
    virtual void release() = 0;
};

// Creates a runtime environment, or the back end's error (its library
// missing or broken).
using RuntimeFactory = std::function<Result<std::shared_ptr<InferenceRuntime>>()>;

} // namespace exam
