#pragma once

namespace exam {

// Binds the proctoring session into the exam pages.
void registerEnvironmentFeature();

} // namespace exam
