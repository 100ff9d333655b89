#pragma once

namespace exam {

// Prepares the evidence video player's back end; part of start-up.
void registerConsoleFeature();

} // namespace exam
