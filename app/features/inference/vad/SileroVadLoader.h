#pragma once

#include "features/inference/ModelLocator.h"
#include "features/inference/engine/InferenceRuntime.h"
#include "features/inference/vad/VadConfig.h"
#include "features/inference/vad/VoiceVadProvider.h"

namespace exam::voice {

// The model file voice detection runs, as the models folder holds it.
inline const QString sileroModelName = QStringLiteral("silero_vad.onnx");

// Creates the Silero detector from the model file `locate` finds, on a new
// runtime environment, on the thread pool: a missing or unreadable file, or
// one the runtime cannot load, is the failure. Answers on the UI thread.
VoiceVadProvider::DetectorFactory sileroDetectorFactory(ModelLocator locate, RuntimeFactory createRuntime,
                                                        const VadConfig &config = {});

} // namespace exam::voice
