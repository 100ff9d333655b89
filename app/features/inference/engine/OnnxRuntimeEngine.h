#pragma once

#include "features/inference/engine/InferenceRuntime.h"

namespace exam {

// ONNX Runtime as the inference back end: a new environment logging at the
// warning level, whose sessions run on the CPU execution provider.
class OnnxRuntimeEngine
{
public:
    OnnxRuntimeEngine() = delete;

    static Result<std::shared_ptr<InferenceRuntime>> create();
    // The factory form of create(), for the providers.
    static RuntimeFactory factory() { return &OnnxRuntimeEngine::create; }
};

} // namespace exam
