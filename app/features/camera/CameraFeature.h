#pragma once

namespace exam {

// Makes the session's camera holder and face scanner the real ones.
void registerCameraFeature();

} // namespace exam
