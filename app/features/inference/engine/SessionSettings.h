#pragma once

namespace exam {

// How a session is built. Only the CPU is used on the desktop.
struct SessionSettings
{
    // Threads inside one operator; 1 runs everything on the caller's thread.
    int intraOpThreads = 1;
    // Every graph optimisation the runtime has (constant folding, fusions,
    // layout changes), or only the basic ones.
    bool allOptimisations = true;
};

} // namespace exam
