/*
 * Loads an application library, runs its entry function, keeps the plugin registrars and channel
 * handlers, and sends posted callbacks and channel messages through a message-only window so they
 * run on the message loop of the thread that created the engine. A message travels in four steps.
 * send wraps it in a heap Task and posts the Task's pointer. taskProc takes ownership of the Task
 * and calls deliver. deliver files the reply under a fresh numeric id and hands that id to the
 * handler. respond then looks the id up and calls the reply once. Frames are drawn on request
 * unless held, and each drawn frame posts the one-shot next-frame callback. Destruction answers
 * every queued or waiting message with an empty reply.
 */
#include "Engine.h"

#include "View.h"

#include <cstdio>

namespace exam::embedder {
namespace {

const wchar_t taskClass[] = L"EmbedderEngineTasks";
// WM_APP + 1 lies in the application's private range; taskProc and discardQueuedTasks pick out
// queued tasks by this value.
constexpr UINT taskMessage = WM_APP + 1;

// GetModuleFileNameW returns the buffer size when it truncates, so only n < size means the whole
// path fits. For a 300-character path, the first call fills all 260 slots, the buffer doubles to
// 520, and the second call returns 300. Returns "." when the name can't be read or has no
// separator.
std::wstring executableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return L".";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

// Null or empty gives empty. A drive letter at index 1 or a leading slash counts as absolute.
// Anything else is joined to the executable's folder, so "data\\x" becomes "<folder>\\data\\x".
// p[0] is safe because the text is non-empty.
std::wstring resolve(const wchar_t *path)
{
    if (!path || !*path)
        return {};
    std::wstring p(path);
    const bool absolute = (p.size() > 1 && p[1] == L':') || p[0] == L'\\' || p[0] == L'/';
    return absolute ? p : executableFolder() + L"\\" + p;
}

} // namespace

// Callback tasks use callback and userData. Message tasks use channel, message and pending.
struct Engine::Task
{
    enum class Kind { Callback, Message } kind = Kind::Callback;
    EmbedderCallback callback = nullptr;
    void *userData = nullptr;
    std::string channel;
    std::vector<std::uint8_t> message;
    Pending pending{};
};

// Returns null on any failure. The unique_ptr then deletes the half-built engine, and its
// destructor releases whatever library or window was already obtained.
std::unique_ptr<Engine> Engine::create(const EmbedderEngineProperties &properties)
{
    const std::wstring library = resolve(properties.applicationLibraryPath);
    if (library.empty())
        return nullptr;
    std::unique_ptr<Engine> engine(new Engine());
    // The library's own dependencies come from its folder, the program's
    // folder and the system, never from the current directory.
    engine->_application = LoadLibraryExW(library.c_str(), nullptr,
                                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!engine->_application) {
        std::fprintf(stderr, "embedder: cannot load the application library (error %lu)\n", GetLastError());
        return nullptr;
    }
    // A null or empty entryPoint falls back to the default export name.
    const char *entry = properties.entryPoint && *properties.entryPoint ? properties.entryPoint
                                                                        : "EmbedderApplicationMain";
    engine->_entry = reinterpret_cast<EmbedderApplicationEntry>(
        reinterpret_cast<void *>(GetProcAddress(engine->_application, entry)));
    if (!engine->_entry) {
        std::fprintf(stderr, "embedder: the application library has no entry \"%s\"\n", entry);
        return nullptr;
    }
    engine->_assets = resolve(properties.assetsPath);
    engine->_icuData = resolve(properties.icuDataPath);
    // entryPointArgc decides the count. A null argv or a null element becomes an empty string, so
    // argc 2 with a null argv gives {"", ""}.
    for (int i = 0; i < properties.entryPointArgc; ++i) {
        const char *arg = properties.entryPointArgv ? properties.entryPointArgv[i] : nullptr;
        engine->_args.emplace_back(arg ? arg : "");
    }
    // Registered once per process. A failed RegisterClassW leaves the flag false, so the next
    // create tries again.
    static bool classRegistered = false;
    if (!classRegistered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = taskProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = taskClass;
        classRegistered = RegisterClassW(&wc) != 0;
    }
    // HWND_MESSAGE makes a window that is never shown and only receives messages; its queue
    // belongs to the creating thread.
    engine->_taskWindow = CreateWindowExW(0, taskClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
    if (!engine->_taskWindow)
        return nullptr;
    // taskProc finds the engine through GWLP_USERDATA, so tasks arriving before this line would be
    // dropped.
    SetWindowLongPtrW(engine->_taskWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine.get()));
    engine->_messenger.engine = engine.get();
    return engine;
}

Engine::~Engine()
{
    discardQueuedTasks();
    // Registrars go first so that plugins can still remove their handlers.
    for (auto &registrar : _registrars) {
        if (registrar->destroyed)
            registrar->destroyed(reinterpret_cast<EmbedderPluginRegistrarRef>(registrar.get()));
    }
    _registrars.clear();
    _handlers.clear();
    // Whoever still waits for an answer gets the empty one.
    auto pending = std::move(_pending);
    // The loop walks a moved-out copy, so reply callbacks never run while the member map is being
    // iterated.
    for (auto &[id, p] : pending) {
        if (p.reply)
            p.reply(nullptr, 0, p.userData);
    }
    // The window goes before the library is freed.
    if (_taskWindow)
        DestroyWindow(_taskWindow);
    if (_application)
        FreeLibrary(_application);
}

// Removes only this window's task messages. Every Task is deleted. Callback tasks are dropped
// without running, and message tasks get an empty reply.
void Engine::discardQueuedTasks()
{
    if (!_taskWindow)
        return;
    MSG msg;
    while (PeekMessageW(&msg, _taskWindow, taskMessage, taskMessage, PM_REMOVE)) {
        std::unique_ptr<Task> task(reinterpret_cast<Task *>(msg.lParam));
        if (task->kind == Task::Kind::Message && task->pending.reply)
            task->pending.reply(nullptr, 0, task->pending.userData);
    }
}

// argv points into _args, and the entry receives null rather than an empty array when there are no
// arguments.
void Engine::run()
{
    std::vector<const char *> argv;
    for (const auto &arg : _args)
        argv.push_back(arg.c_str());
    _entry(ref(), static_cast<int>(argv.size()), argv.empty() ? nullptr : argv.data());
}

// Finds the registrar by name or creates it. A duplicate name returns the same state. The
// unique_ptr storage keeps returned pointers stable while the vector grows.
EmbedderPluginRegistrarState *Engine::registrar(const std::string &name)
{
    for (auto &registrar : _registrars) {
        if (registrar->name == name)
            return registrar.get();
    }
    auto registrar = std::make_unique<EmbedderPluginRegistrarState>();
    registrar->name = name;
    registrar->messenger = &_messenger;
    _registrars.push_back(std::move(registrar));
    return _registrars.back().get();
}

// Registrars are asked in creation order, and the first windowProc returning true ends the search
// with its result.
bool Engine::offerWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT *result)
{
    for (auto &registrar : _registrars) {
        if (registrar->windowProc
            && registrar->windowProc(window, message, wparam, lparam, registrar->windowProcData, result))
            return true;
    }
    return false;
}

// A null handler removes the channel, and a non-null one replaces any earlier one. _channelOrder
// never shrinks, so a removed channel keeps its index.
void Engine::setHandler(const std::string &channel, EmbedderMessageHandler handler, void *userData)
{
    if (!handler) {
        _handlers.erase(channel);
        return;
    }
    _handlers[channel] = {handler, userData};
    bool known = false;
    for (const auto &name : _channelOrder)
        known = known || name == channel;
    if (!known)
        _channelOrder.push_back(channel);
}

// Returns null past the end.
const char *Engine::channelName(std::size_t index) const
{
    return index < _channelOrder.size() ? _channelOrder[index].c_str() : nullptr;
}

// The message is only queued, and delivery happens later on the loop. When posting fails, false is
// returned and the reply is never called.
bool Engine::send(const std::string &channel, std::vector<std::uint8_t> message, EmbedderReplyCallback reply,
                  void *userData)
{
    auto *task = new Task();
    task->kind = Task::Kind::Message;
    task->channel = channel;
    task->message = std::move(message);
    task->pending = {reply, userData};
    if (!PostMessageW(_taskWindow, taskMessage, 0, reinterpret_cast<LPARAM>(task))) {
        delete task;
        return false;
    }
    return true;
}

// An unknown channel gets an immediate empty reply.
void Engine::deliver(const std::string &channel, const std::vector<std::uint8_t> &message, Pending pending)
{
    const auto handler = _handlers.find(channel);
    if (handler == _handlers.end()) {
        if (pending.reply)
            pending.reply(nullptr, 0, pending.userData);
        return;
    }
    // The id is filed before the handler runs, so the handler may respond synchronously during the
    // call. Ids start at 1 and only grow.
    const std::uint64_t id = _nextResponse++;
    _pending[id] = pending;
    EmbedderMessage msg{channel.c_str(), message.data(), message.size(),
                        reinterpret_cast<EmbedderResponseHandle>(static_cast<std::uintptr_t>(id))};
    // A copy is taken so that a handler removing its own channel through setHandler still finishes
    // its call.
    const Handler h = handler->second;
    h.handler(reinterpret_cast<EmbedderMessengerRef>(&_messenger), &msg, h.userData);
}

// The entry is erased before the reply runs, so a reentrant respond with the same handle is
// refused. A zero size passes null data.
bool Engine::respond(EmbedderResponseHandle handle, const std::uint8_t *data, std::size_t size)
{
    // Handles are numbers, never reused, so a second answer or a made-up
    // handle is recognised and refused rather than reaching a sender twice.
    const auto it = _pending.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == _pending.end())
        return false;
    const Pending pending = it->second;
    _pending.erase(it);
    if (pending.reply)
        pending.reply(size ? data : nullptr, size, pending.userData);
    return true;
}

bool Engine::post(EmbedderCallback callback, void *userData)
{
    auto *task = new Task();
    task->callback = callback;
    task->userData = userData;
    if (!PostMessageW(_taskWindow, taskMessage, 0, reinterpret_cast<LPARAM>(task))) {
        delete task;
        return false;
    }
    return true;
}

// The Task is owned before the engine check, so it is deleted even when no engine is bound.
LRESULT CALLBACK Engine::taskProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != taskMessage)
        return DefWindowProcW(window, message, wparam, lparam);
    auto *engine = reinterpret_cast<Engine *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    std::unique_ptr<Task> task(reinterpret_cast<Task *>(lparam));
    if (!engine)
        return 0;
    if (task->kind == Task::Kind::Callback)
        task->callback(task->userData);
    else
        engine->deliver(task->channel, task->message, task->pending);
    return 0;
}

// Replaces any callback that has not fired yet.
void Engine::setNextFrameCallback(EmbedderCallback callback, void *userData)
{
    _nextFrame = callback;
    _nextFrameData = userData;
}

// Requests made while held collapse into one pending frame.
void Engine::requestFrame()
{
    if (_held) {
        _framePending = true;
        return;
    }
    drawFrame();
}

// Releasing draws at most one frame.
void Engine::holdFrames(bool hold)
{
    _held = hold;
    if (!hold && _framePending) {
        _framePending = false;
        drawFrame();
    }
}

// Without a view, nothing is drawn and the count stays the same. The callback is cleared after
// posting, so it fires only once.
void Engine::drawFrame()
{
    if (!_view)
        return;
    _view->drawFrame();
    ++_frames;
    if (_nextFrame) {
        // The callback belongs to the message loop, not to whoever asked for
        // the frame, so it is posted rather than called here.
        post(_nextFrame, _nextFrameData);
        _nextFrame = nullptr;
        _nextFrameData = nullptr;
    }
}

void Engine::reloadFonts()
{
    if (_view)
        _view->reloadFonts();
    // Goes through requestFrame, so a held engine defers the redraw.
    requestFrame();
}

} // namespace exam::embedder
