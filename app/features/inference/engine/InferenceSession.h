#pragma once

#include "core/either/Either.h"
#include "features/inference/engine/InferenceTensor.h"

#include <string>
#include <vector>

namespace exam {

// A model loaded for inference. Not thread-safe: one caller at a time.
class InferenceSession
{
public:
    virtual ~InferenceSession() = default;

    // Runs the model on `inputs`; the outputs named in `outputNames`, in
    // that order, or the runtime's error.
    virtual Result<std::vector<InferenceTensor>> run(const std::vector<InferenceTensor> &inputs,
                                                     const std::vector<std::string> &outputNames) = 0;

    // Frees the model now, even while copies of the handle are still held;
    // a released session fails every run. Releasing twice does nothing.
    virtual void release() = 0;
    virtual bool isReleased() const = 0;
};

} // namespace exam
