#pragma once

namespace exam {

// Lets every feature name its screens and bind what it supplies to the
// layers below it. Runs once; later calls do nothing. The application calls
// it at start-up, the test programs before their first test.
void registerFeatures();

} // namespace exam
