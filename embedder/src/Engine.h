/*
 * Declares the engine and the two state structs that plugins reach only through opaque C handles.
 * A registrar handle points at an EmbedderPluginRegistrarState owned by the engine, and that state
 * points at the engine's single messenger, whose engine field leads back to the Engine. The engine
 * hands out its own address as EmbedderEngineRef, so its heap address must stay fixed for as long
 * as any handle is in use.
 */
#pragma once

#include "embedder/embedder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace exam::embedder {
class Engine;
}

// A plugin's messenger handle is the address of the engine's _messenger.
struct EmbedderMessengerState
{
    exam::embedder::Engine *engine;
};

// The name is the lookup key. The engine's destructor calls destroyed, and offerWindowMessage
// calls windowProc with windowProcData.
struct EmbedderPluginRegistrarState
{
    std::string name;
    EmbedderMessengerState *messenger = nullptr;
    EmbedderRegistrarDestroyed destroyed = nullptr;
    EmbedderWindowProcDelegate windowProc = nullptr;
    void *windowProcData = nullptr;
};

namespace exam::embedder {

class View;

// One running engine: the loaded application library, the plugin registrars
// and the channels on its messenger, and a message-only window through which
// work is handed to the message loop of the thread that made the engine.
class Engine
{
public:
    static std::unique_ptr<Engine> create(const EmbedderEngineProperties &properties);
    ~Engine();

    // The handle is this pointer reinterpreted. from reverses the cast with no check.
    EmbedderEngineRef ref() { return reinterpret_cast<EmbedderEngineRef>(this); }
    static Engine *from(EmbedderEngineRef ref) { return reinterpret_cast<Engine *>(ref); }

    void run();
    void attachView(View *view) { _view = view; }
    View *view() const { return _view; }

    EmbedderPluginRegistrarState *registrar(const std::string &name);
    bool offerWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT *result);

    void setHandler(const std::string &channel, EmbedderMessageHandler handler, void *userData);
    bool send(const std::string &channel, std::vector<std::uint8_t> message, EmbedderReplyCallback reply,
              void *userData);
    bool respond(EmbedderResponseHandle handle, const std::uint8_t *data, std::size_t size);
    const char *channelName(std::size_t index) const;

    bool post(EmbedderCallback task, void *userData);

    void requestFrame();
    void setNextFrameCallback(EmbedderCallback callback, void *userData);
    void holdFrames(bool hold);
    std::uint64_t frameCount() const { return _frames; }
    void reloadFonts();

private:
    // A channel's handler and the data passed back to it on each delivery.
    struct Handler
    {
        EmbedderMessageHandler handler;
        void *userData;
    };
    // A reply and its data; once taken from _pending it is called at most once.
    struct Pending
    {
        EmbedderReplyCallback reply;
        void *userData;
    };
    struct Task;

    Engine() = default;
    static LRESULT CALLBACK taskProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void deliver(const std::string &channel, const std::vector<std::uint8_t> &message, Pending pending);
    void drawFrame();
    void discardQueuedTasks();

    // Stored copies of the entry arguments; run points the entry's argv into them.
    std::vector<std::string> _args;
    std::wstring _assets;
    std::wstring _icuData;
    HMODULE _application = nullptr;
    EmbedderApplicationEntry _entry = nullptr;
    HWND _taskWindow = nullptr;
    View *_view = nullptr;

    EmbedderMessengerState _messenger{};
    std::vector<std::unique_ptr<EmbedderPluginRegistrarState>> _registrars;
    std::map<std::string, Handler> _handlers;
    // Channel names in first-registration order, giving the indices used by channelName.
    std::vector<std::string> _channelOrder;
    // Replies awaiting respond, keyed by response id.
    std::map<std::uint64_t, Pending> _pending;
    std::uint64_t _nextResponse = 1;

    EmbedderCallback _nextFrame = nullptr;
    void *_nextFrameData = nullptr;
    bool _held = false;
    // Set when a frame is requested while _held is true.
    bool _framePending = false;
    // Counts frames drawn while a view is attached.
    std::uint64_t _frames = 0;
};

} // namespace exam::embedder
