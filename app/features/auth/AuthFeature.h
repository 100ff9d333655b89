#pragma once

namespace exam {

// Names the screens of this feature's routes and frames, and supplies the
// session refresh that the connectivity notifier runs.
void registerAuthFeature();

} // namespace exam
