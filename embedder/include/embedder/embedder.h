#pragma once

// C interface of the engine embedding library (embedder.dll). The host
// program, the plugins and the application library talk to the engine only
// through these functions; every callback runs on the thread of the message
// loop that owns the engine.

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#ifdef EMBEDDER_BUILDING_LIBRARY
#define EMBEDDER_EXPORT __declspec(dllexport)
#else
#define EMBEDDER_EXPORT __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct EmbedderEngineState *EmbedderEngineRef;
typedef struct EmbedderViewControllerState *EmbedderViewControllerRef;
typedef struct EmbedderViewState *EmbedderViewRef;
typedef struct EmbedderPluginRegistrarState *EmbedderPluginRegistrarRef;
typedef struct EmbedderMessengerState *EmbedderMessengerRef;
typedef struct EmbedderResponseHandleState *EmbedderResponseHandle;

typedef void (*EmbedderCallback)(void *userData);

// How the engine is started. The three paths may be relative: they are
// resolved against the folder of the running executable.
typedef struct
{
    const wchar_t *assetsPath;
    const wchar_t *icuDataPath;
    const wchar_t *applicationLibraryPath;
    // Name of the application library's exported entry; null or empty for the
    // default entry "EmbedderApplicationMain".
    const char *entryPoint;
    int entryPointArgc;
    const char **entryPointArgv; // UTF-8; may be null when argc is 0
} EmbedderEngineProperties;

// The entry that the engine calls in the application library once the
// engine runs (when its view controller is made).
typedef void (*EmbedderApplicationEntry)(EmbedderEngineRef engine, int argc, const char **argv);

// --- Engine and view ------------------------------------------------------

// Loads the application library; null when it cannot be loaded or lacks the
// entry.
EMBEDDER_EXPORT EmbedderEngineRef EmbedderCreateEngine(const EmbedderEngineProperties *properties);
// Only for an engine that was never handed to a view controller.
EMBEDDER_EXPORT void EmbedderDestroyEngine(EmbedderEngineRef engine);

// Takes over the engine in every case (it is destroyed when no controller
// results). Sizes are physical pixels.
EMBEDDER_EXPORT EmbedderViewControllerRef EmbedderCreateViewController(int width, int height, EmbedderEngineRef engine);
EMBEDDER_EXPORT void EmbedderDestroyViewController(EmbedderViewControllerRef controller);
EMBEDDER_EXPORT EmbedderEngineRef EmbedderGetEngine(EmbedderViewControllerRef controller);
// The controller's view and the view's child window.
EMBEDDER_EXPORT HWND EmbedderGetViewWindow(EmbedderViewControllerRef controller, EmbedderViewRef *view);
// Offers a message of the top-level window to the engine and its plugins.
// Returns true when one of them handled it; *result is then the answer.
EMBEDDER_EXPORT BOOL EmbedderHandleTopLevelWindowMessage(EmbedderViewControllerRef controller, HWND window,
                                                         UINT message, WPARAM wparam, LPARAM lparam, LRESULT *result);
// Draws a frame now, off-screen, whether or not the view is visible.
EMBEDDER_EXPORT void EmbedderForceRedraw(EmbedderViewControllerRef controller);
// The callback runs once, posted to the message loop, after the next frame.
EMBEDDER_EXPORT void EmbedderSetNextFrameCallback(EmbedderEngineRef engine, EmbedderCallback callback, void *userData);
EMBEDDER_EXPORT void EmbedderReloadSystemFonts(EmbedderEngineRef engine);
EMBEDDER_EXPORT UINT EmbedderGetDpiForMonitor(HMONITOR monitor);
// Makes the C and C++ standard streams follow a console opened after start.
EMBEDDER_EXPORT void EmbedderResyncOutputStreams(void);

// --- Plugins ----------------------------------------------------------------

// The registrar of that name, made on first request and owned by the engine.
EMBEDDER_EXPORT EmbedderPluginRegistrarRef EmbedderGetPluginRegistrar(EmbedderEngineRef engine, const char *name);
EMBEDDER_EXPORT EmbedderMessengerRef EmbedderRegistrarGetMessenger(EmbedderPluginRegistrarRef registrar);
// Called when the engine destroys the registrar, so that plugin-side objects
// tied to it can go.
typedef void (*EmbedderRegistrarDestroyed)(EmbedderPluginRegistrarRef registrar);
EMBEDDER_EXPORT void EmbedderRegistrarSetDestructionHandler(EmbedderPluginRegistrarRef registrar,
                                                            EmbedderRegistrarDestroyed handler);
// A window procedure hook for plugins: called before the engine's own
// handling of top-level window messages.
typedef BOOL (*EmbedderWindowProcDelegate)(HWND window, UINT message, WPARAM wparam, LPARAM lparam, void *userData,
                                           LRESULT *result);
EMBEDDER_EXPORT void EmbedderRegistrarSetWindowProcDelegate(EmbedderPluginRegistrarRef registrar,
                                                            EmbedderWindowProcDelegate delegate, void *userData);

typedef struct
{
    const char *channel;
    const uint8_t *message;
    size_t messageSize;
    // Must be answered exactly once with EmbedderMessengerSendResponse.
    EmbedderResponseHandle responseHandle;
} EmbedderMessage;

typedef void (*EmbedderMessageHandler)(EmbedderMessengerRef messenger, const EmbedderMessage *message, void *userData);
// Installs (or with a null handler removes) the handler of a channel.
EMBEDDER_EXPORT void EmbedderMessengerSetHandler(EmbedderMessengerRef messenger, const char *channel,
                                                 EmbedderMessageHandler handler, void *userData);
// Answers a message. A handle answers once: a second answer is refused and
// returns false. An empty answer means "not implemented".
EMBEDDER_EXPORT BOOL EmbedderMessengerSendResponse(EmbedderMessengerRef messenger, EmbedderResponseHandle handle,
                                                   const uint8_t *data, size_t size);

// --- Application side ----------------------------------------------------

typedef void (*EmbedderReplyCallback)(const uint8_t *reply, size_t size, void *userData);
// Sends a message to a channel. It is delivered on the message loop; the
// reply callback runs once with the answer (empty when the channel has no
// handler or the engine goes away first).
EMBEDDER_EXPORT BOOL EmbedderSendPlatformMessage(EmbedderEngineRef engine, const char *channel, const uint8_t *message,
                                                 size_t size, EmbedderReplyCallback reply, void *userData);
// Runs the task on the message loop thread. Safe from any thread.
EMBEDDER_EXPORT BOOL EmbedderPostTask(EmbedderEngineRef engine, EmbedderCallback task, void *userData);
// While frames are held, redraw requests are kept and drawn on release.
EMBEDDER_EXPORT void EmbedderHoldFrames(EmbedderEngineRef engine, BOOL hold);
// Channels with a handler, in the order they were first set up; null past
// the end.
EMBEDDER_EXPORT const char *EmbedderGetChannelName(EmbedderEngineRef engine, size_t index);
// Frames drawn so far.
EMBEDDER_EXPORT uint64_t EmbedderGetFrameCount(EmbedderEngineRef engine);
// The child window of the engine's view, for an application that draws its
// own windows into it; null before the view exists (it does by the time the
// application's entry runs).
EMBEDDER_EXPORT HWND EmbedderGetEngineViewWindow(EmbedderEngineRef engine);

#ifdef __cplusplus
}
#endif
