/*
 * Turns an EngineProject into engine properties, creates the engine and a view controller of the
 * given size, and exposes the view and its window. The controller handle is destroyed with this
 * object.
 */
#include "ViewController.h"

#include <iostream>
#include <vector>

namespace exam {

ViewController::ViewController(int width, int height, const EngineProject &project)
{
    // These pointers refer to the project's strings, so the project must outlive the create call.
    std::vector<const char *> argv;
    for (const auto &argument : project.entryPointArguments)
        argv.push_back(argument.c_str());
    EmbedderEngineProperties properties{};
    properties.assetsPath = project.assetsPath.c_str();
    properties.icuDataPath = project.icuDataPath.c_str();
    properties.applicationLibraryPath = project.applicationLibraryPath.c_str();
    // An empty entryPoint is passed as an empty string, not null.
    properties.entryPoint = project.entryPoint.c_str();
    properties.entryPointArgc = static_cast<int>(argv.size());
    properties.entryPointArgv = argv.empty() ? nullptr : argv.data();

    EmbedderEngineRef engine = EmbedderCreateEngine(&properties);
    _controller = EmbedderCreateViewController(width, height, engine);
    if (!_controller)
        std::cerr << "Failed to create view controller." << std::endl;
}

ViewController::~ViewController()
{
    if (_controller)
        EmbedderDestroyViewController(_controller);
}

// The view is returned through the out parameter. There is no controller gives null.
EmbedderViewRef ViewController::view() const
{
    EmbedderViewRef view = nullptr;
    if (_controller)
        EmbedderGetViewWindow(_controller, &view);
    return view;
}

HWND ViewController::viewWindow() const
{
    // This overload uses the returned window and passes no out parameter.
    return _controller ? EmbedderGetViewWindow(_controller, nullptr) : nullptr;
}

} // namespace exam
