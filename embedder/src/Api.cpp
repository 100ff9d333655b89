/*
 * Implements the exported C functions by forwarding each one to Engine or View. Engine handles
 * convert through Engine::ref and Engine::from. The view controller handle is a struct defined
 * here that owns one engine and one view. A null handle or argument makes a call return null,
 * FALSE or 0, or do nothing.
 */
#include "Engine.h"
#include "View.h"

#include <cstdio>
#include <iostream>

using exam::embedder::Engine;
using exam::embedder::View;

// The controller handle points at this struct; destroying it tears down both the engine and the
// view it owns.
struct EmbedderViewControllerState
{
    std::unique_ptr<Engine> engine;
    std::unique_ptr<View> view;
};

namespace {

// The engine is read back out of the messenger state. A null messenger gives null, and every
// messenger function treats that as failure.
Engine *engineOf(EmbedderMessengerRef messenger)
{
    return messenger ? reinterpret_cast<EmbedderMessengerState *>(messenger)->engine : nullptr;
}

} // namespace

extern "C" {

EmbedderEngineRef EmbedderCreateEngine(const EmbedderEngineProperties *properties)
{
    if (!properties)
        return nullptr;
    auto engine = Engine::create(*properties);
    // The released engine is owned by the handle until the handle is passed to
    // EmbedderCreateViewController or EmbedderDestroyEngine.
    return engine ? engine.release()->ref() : nullptr;
}

void EmbedderDestroyEngine(EmbedderEngineRef engine)
{
    delete Engine::from(engine);
}

EmbedderViewControllerRef EmbedderCreateViewController(int width, int height, EmbedderEngineRef engineRef)
{
    // The engine is taken over at once, so an early return for a failed view still destroys it.
    std::unique_ptr<Engine> engine(Engine::from(engineRef));
    if (!engine)
        return nullptr;
    std::unique_ptr<View> view(View::create(width, height));
    if (!view)
        return nullptr;
    auto controller = std::make_unique<EmbedderViewControllerState>();
    // attachView comes before run, so the engine already has its view when it starts running.
    engine->attachView(view.get());
    controller->engine = std::move(engine);
    controller->view = std::move(view);
    controller->engine->run();
    return controller.release();
}

void EmbedderDestroyViewController(EmbedderViewControllerRef controller)
{
    if (!controller)
        return;
    // The engine goes first: its plugins may still refer to the view.
    controller->engine.reset();
    controller->view.reset();
    delete controller;
}

EmbedderEngineRef EmbedderGetEngine(EmbedderViewControllerRef controller)
{
    // The engine member is not checked for null, because a controller is only returned after its
    // engine has been set.
    return controller ? controller->engine->ref() : nullptr;
}

HWND EmbedderGetViewWindow(EmbedderViewControllerRef controller, EmbedderViewRef *view)
{
    // The view out-parameter is optional; for a null controller it is set to null.
    if (view)
        *view = controller ? reinterpret_cast<EmbedderViewRef>(controller->view.get()) : nullptr;
    return controller ? controller->view->window() : nullptr;
}

BOOL EmbedderHandleTopLevelWindowMessage(EmbedderViewControllerRef controller, HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam, LRESULT *result)
{
    // A null result pointer is allowed: the answer is written to a local variable and discarded.
    LRESULT ignored = 0;
    return controller
           && controller->engine->offerWindowMessage(window, message, wparam, lparam, result ? result : &ignored);
}

void EmbedderForceRedraw(EmbedderViewControllerRef controller)
{
    if (controller)
        controller->engine->requestFrame();
}

void EmbedderSetNextFrameCallback(EmbedderEngineRef engine, EmbedderCallback callback, void *userData)
{
    if (engine)
        Engine::from(engine)->setNextFrameCallback(callback, userData);
}

void EmbedderReloadSystemFonts(EmbedderEngineRef engine)
{
    if (engine)
        Engine::from(engine)->reloadFonts();
}

UINT EmbedderGetDpiForMonitor(HMONITOR monitor)
{
    // shcore is loaded on demand: it is missing before Windows 8.1.
    using GetDpi = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    // The library is loaded only from System32. GetDpiForMonitor is looked up on every call, and
    // the library is freed right after use.
    if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        auto getDpi = reinterpret_cast<GetDpi>(reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0, y = 0;
        const bool ok = getDpi && monitor && SUCCEEDED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y));
        FreeLibrary(shcore);
        // If the call fails or returns a DPI of zero, the screen's horizontal DPI is used instead,
        // and 96 if that is not positive.
        if (ok && x)
            return x;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void EmbedderResyncOutputStreams(void)
{
    // Syncing with C stdio is turned back on and the error state of cout, cerr and clog is
    // cleared, so later output through them is attempted again.
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
    std::fflush(stdout);
}

EmbedderPluginRegistrarRef EmbedderGetPluginRegistrar(EmbedderEngineRef engine, const char *name)
{
    if (!engine || !name)
        return nullptr;
    // The registrar pointer the engine returns is itself the handle; a null engine or name gives
    // null.
    return reinterpret_cast<EmbedderPluginRegistrarRef>(Engine::from(engine)->registrar(name));
}

EmbedderMessengerRef EmbedderRegistrarGetMessenger(EmbedderPluginRegistrarRef registrar)
{
    // The messenger handle is the registrar's messenger field, from which engineOf later reads the
    // engine.
    return registrar ? reinterpret_cast<EmbedderMessengerRef>(registrar->messenger) : nullptr;
}

void EmbedderRegistrarSetDestructionHandler(EmbedderPluginRegistrarRef registrar, EmbedderRegistrarDestroyed handler)
{
    if (registrar)
        registrar->destroyed = handler;
}

void EmbedderRegistrarSetWindowProcDelegate(EmbedderPluginRegistrarRef registrar, EmbedderWindowProcDelegate delegate,
                                            void *userData)
{
    if (!registrar)
        return;
    registrar->windowProc = delegate;
    registrar->windowProcData = userData;
}

void EmbedderMessengerSetHandler(EmbedderMessengerRef messenger, const char *channel, EmbedderMessageHandler handler,
                                 void *userData)
{
    if (Engine *engine = engineOf(messenger); engine && channel)
        engine->setHandler(channel, handler, userData);
}

BOOL EmbedderMessengerSendResponse(EmbedderMessengerRef messenger, EmbedderResponseHandle handle, const uint8_t *data,
                                   size_t size)
{
    Engine *engine = engineOf(messenger);
    // A null data pointer is sent with size 0, an empty answer that means not implemented.
    return engine && engine->respond(handle, data, data ? size : 0);
}

BOOL EmbedderSendPlatformMessage(EmbedderEngineRef engine, const char *channel, const uint8_t *message, size_t size,
                                 EmbedderReplyCallback reply, void *userData)
{
    if (!engine || !channel)
        return FALSE;
    // The message is copied before send; a null message is sent as an empty one.
    std::vector<std::uint8_t> bytes;
    if (message)
        bytes.assign(message, message + size);
    return Engine::from(engine)->send(channel, std::move(bytes), reply, userData);
}

BOOL EmbedderPostTask(EmbedderEngineRef engine, EmbedderCallback task, void *userData)
{
    // A null task is refused without touching the engine.
    return engine && task && Engine::from(engine)->post(task, userData);
}

void EmbedderHoldFrames(EmbedderEngineRef engine, BOOL hold)
{
    if (engine)
        Engine::from(engine)->holdFrames(hold);
}

const char *EmbedderGetChannelName(EmbedderEngineRef engine, size_t index)
{
    return engine ? Engine::from(engine)->channelName(index) : nullptr;
}

uint64_t EmbedderGetFrameCount(EmbedderEngineRef engine)
{
    return engine ? Engine::from(engine)->frameCount() : 0;
}

HWND EmbedderGetEngineViewWindow(EmbedderEngineRef engine)
{
    // The result is null for a null engine or when the engine has no view yet.
    View *view = engine ? Engine::from(engine)->view() : nullptr;
    return view ? view->window() : nullptr;
}

} // extern "C"
