#pragma once

namespace exam {

// Supplies the proctoring session's voice detector and face model sessions,
// both on ONNX Runtime.
void registerInferenceFeature();

} // namespace exam
