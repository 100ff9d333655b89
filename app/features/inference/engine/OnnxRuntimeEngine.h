#pragma once

#include "features/inference/engine/InferenceRuntime.h"

#include <QString>

namespace exam {

// ONNX Runtime as the inference back end: a new environment logging at the
// warning level, whose sessions run on the CPU execution provider. The
// runtime's library is loaded by the first environment made
// (OnnxRuntimeLibrary); when it cannot be, the error says what is missing
// and how to get it.
class OnnxRuntimeEngine
{
public:
    OnnxRuntimeEngine() = delete;

    // On the library beside the program (OnnxRuntimeLibrary::defaultPath()).
    static Result<std::shared_ptr<InferenceRuntime>> create();
    // On the library at `libraryPath`.
    static Result<std::shared_ptr<InferenceRuntime>> create(const QString &libraryPath);
    // The factory forms of create(), for the providers.
    static RuntimeFactory factory();
    static RuntimeFactory factory(const QString &libraryPath);
};

} // namespace exam
