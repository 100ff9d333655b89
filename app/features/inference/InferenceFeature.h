#pragma once

namespace exam {

// Supplies the proctoring session's voice detector and face model sessions,
// both on ONNX Runtime, and the launcher's check that the runtime can be
// found (shared/inference/InferenceRuntimeCheck.h).
void registerInferenceFeature();

} // namespace exam
