#pragma once

namespace exam {

// Names the screens of this feature's routes and frames.
void registerVerifyFeature();

} // namespace exam
