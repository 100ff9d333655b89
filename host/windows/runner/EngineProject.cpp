/*
 * Builds the engine's three file paths by appending fixed names to one data folder.
 */
#include "EngineProject.h"

namespace exam {

EngineProject::EngineProject(const std::wstring &dataFolder)
    : assetsPath(dataFolder + L"\\app_assets")
    , icuDataPath(dataFolder + L"\\icudtl.dat")
    , applicationLibraryPath(dataFolder + L"\\app.so")
{
}

} // namespace exam
