#pragma once

#include "embedder/embedder.h"

namespace exam {

// Registers every native plugin with the engine, in a fixed order.
void registerNativePlugins(EmbedderEngineRef engine);

} // namespace exam
