#pragma once

#include "EngineProject.h"

#include "embedder/embedder.h"

namespace exam {

// Owns the engine's view controller (and with it the engine and the view).
class ViewController
{
public:
    // Starts the engine from the project and makes a view of that size in
    // physical pixels. On failure the controller has neither engine nor view.
    ViewController(int width, int height, const EngineProject &project);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    EmbedderViewControllerRef handle() const { return _controller; }
    EmbedderEngineRef engine() const { return _controller ? EmbedderGetEngine(_controller) : nullptr; }
    EmbedderViewRef view() const;
    HWND viewWindow() const;
    void forceRedraw() { EmbedderForceRedraw(_controller); }

private:
    EmbedderViewControllerRef _controller = nullptr;
};

} // namespace exam
