#pragma once

#include <string>
#include <vector>

namespace exam {

// How the engine is started: paths relative to the executable's folder, the
// entry of the application library and the arguments it receives.
struct EngineProject
{
    // Built from the folder that holds the application's files.
    explicit EngineProject(const std::wstring &dataFolder);

    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring applicationLibraryPath;
    std::string entryPoint; // empty: the application's default entry
    std::vector<std::string> entryPointArguments;
};

} // namespace exam
