#include "features/console/media/MpvLibrary.h"

#include <QLibrary>
#include <QStringList>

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

// The library's major version follows that of the client API the headers
// describe (libmpv.so.2 and libmpv-2.dll carry API 2.x).
constexpr int majorVersion = int(MPV_CLIENT_API_VERSION >> 16);

// Opens libmpv in `library` under the names it ships with; why not, when it
// does not open.
QString open(QLibrary &library)
{
#ifdef Q_OS_WIN
    // Beside the program, with the FFmpeg libraries it imports. Windows
    // builds of libmpv ship it as libmpv-N.dll or as mpv-N.dll.
    QStringList failures;
    for (const QString &name : {u"libmpv-%1"_s.arg(majorVersion), u"mpv-%1"_s.arg(majorVersion)}) {
        library.setFileName(name);
        if (library.load())
            return {};
        failures.append(library.errorString());
    }
    return failures.join(u"; "_s);
#else
    library.setFileNameAndVersion(u"mpv"_s, majorVersion);
    return library.load() ? QString() : library.errorString();
#endif
}

} // namespace

const MpvApi *MpvLibrary::load()
{
    LoadState &state = loadState();
    const std::lock_guard lock(state.mutex);
    if (state.loaded)
        return &state.api;
    QLibrary library;
    if (const QString failure = open(library); !failure.isEmpty()) {
        state.error = u"the video player library did not load: %1"_s.arg(failure);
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
