#include "features/console/media/MpvLibrary.h"

#include <QLibrary>

#include <mutex>

using namespace Qt::StringLiterals;

namespace exam {

namespace {

struct LoadState
{
    std::mutex mutex;
    bool loaded = false;
    MpvApi api;
    QString error;
};

LoadState &loadState()
{
    static LoadState state;
    return state;
}

// Resolves every function of `api` from `library`; the first missing one's name.
QString resolveAll(QLibrary &library, MpvApi &api)
{
    QString missing;
    const auto resolve = [&library, &missing](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function && missing.isEmpty())
            missing = QString::fromLatin1(name);
    };
    resolve(api.create, "mpv_create");
    resolve(api.initialize, "mpv_initialize");
    resolve(api.terminateDestroy, "mpv_terminate_destroy");
    resolve(api.errorString, "mpv_error_string");
    resolve(api.setOptionString, "mpv_set_option_string");
    resolve(api.setProperty, "mpv_set_property");
    resolve(api.observeProperty, "mpv_observe_property");
    resolve(api.command, "mpv_command");
    resolve(api.waitEvent, "mpv_wait_event");
    resolve(api.setWakeupCallback, "mpv_set_wakeup_callback");
    resolve(api.renderContextCreate, "mpv_render_context_create");
    resolve(api.renderContextSetUpdateCallback, "mpv_render_context_set_update_callback");
    resolve(api.renderContextUpdate, "mpv_render_context_update");
    resolve(api.renderContextRender, "mpv_render_context_render");
    resolve(api.renderContextFree, "mpv_render_context_free");
    return missing;
}

} // namespace

const MpvApi *MpvLibrary::load()
{
    LoadState &state = loadState();
    const std::lock_guard lock(state.mutex);
    if (state.loaded)
        return &state.api;
#ifdef Q_OS_WIN
    // Beside the program, with the FFmpeg libraries it imports.
    QLibrary library(u"libmpv-2"_s);
#else
    QLibrary library(u"mpv"_s, 2);
#endif
    if (!library.load()) {
        state.error = u"the video player library did not load: %1"_s.arg(library.errorString());
        return nullptr;
    }
    MpvApi api;
    if (const QString missing = resolveAll(library, api); !missing.isEmpty()) {
        state.error = u"the video player library has no %1"_s.arg(missing);
        return nullptr;
    }
    state.api = api;
    state.loaded = true;
    state.error.clear();
    return &state.api;
}

const MpvApi &MpvLibrary::api()
{
    LoadState &state = loadState();
    Q_ASSERT(state.loaded);
    return state.api;
}

QString MpvLibrary::error()
{
    LoadState &state = loadState();
    const std::lock_guard lock(state.mutex);
    return state.error;
}

} // namespace exam
