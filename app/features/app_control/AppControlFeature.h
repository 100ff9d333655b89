#pragma once

namespace exam {

// Names the screens of this feature's routes.
void registerAppControlFeature();

} // namespace exam
