#pragma once

#include <QString>

#include <mpv/client.h>
#include <mpv/render.h>

namespace exam {

// libmpv's functions the evidence player calls.
struct MpvApi
{
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&mpv_error_string) errorString = nullptr;
    decltype(&mpv_set_option_string) setOptionString = nullptr;
    decltype(&mpv_set_property) setProperty = nullptr;
    decltype(&mpv_observe_property) observeProperty = nullptr;
    decltype(&mpv_command) command = nullptr;
    decltype(&mpv_wait_event) waitEvent = nullptr;
    decltype(&mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&mpv_render_context_render) renderContextRender = nullptr;
    decltype(&mpv_render_context_free) renderContextFree = nullptr;
};

// libmpv, loaded when the first evidence video opens rather than linked:
// with FFmpeg and the libraries it brings (a few hundred on Linux) it would
// otherwise load with the application, before its first frame, for a
// player only a proctor's console ever opens. Never unloaded.
class MpvLibrary
{
public:
    MpvLibrary() = delete;

    // The functions, loading the library on the first call; null when it
    // does not load (see error()). Any thread.
    static const MpvApi *load();
    // The loaded functions: only where a handle shows load() succeeded.
    static const MpvApi &api();
    // Why the last load() failed; empty when it did not.
    static QString error();
};

} // namespace exam
