#pragma once

namespace exam {

// The room scan step: its screen and the scanner the proctoring session
// uploads from and releases.
void registerRoomscanFeature();

} // namespace exam
