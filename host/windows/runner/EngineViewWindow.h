#pragma once

#include "EngineProject.h"
#include "ViewController.h"
#include "Win32Window.h"

#include <memory>

namespace exam {

// The main window: it starts the engine, registers the native plugins,
// embeds the engine's view and shows itself once the first frame exists.
class EngineViewWindow : public Win32Window
{
public:
    explicit EngineViewWindow(const EngineProject &project);
    ~EngineViewWindow() override;

protected:
    bool onCreate() override;
    void onDestroy() override;
    LRESULT messageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    EngineProject _project;
    std::unique_ptr<ViewController> _controller;
};

} // namespace exam
