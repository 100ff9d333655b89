/*
 * Loads FFmpeg's shared libraries at run time and resolves the functions named in
 * VIDEOCOMPRESS_LIBAV_FUNCTIONS into one LibavApi table. The first load() makes the only attempt,
 * under std::call_once. Its table or its error is kept in a function-local static, and every later
 * call returns that same outcome, so a failure is never retried.
 */
#include "videocompress/LibavLibrary.h"

#include "videocompress/SharedLibraries.h"

#include <mutex>

namespace videocompress {

namespace {

#define VIDEOCOMPRESS_STRING(x) #x
// Two levels, so that a version macro is expanded to its number before # turns it into a string.
#define VIDEOCOMPRESS_MAJOR(x) VIDEOCOMPRESS_STRING(x)

// The outcome of the one attempt to load: the functions, or why not.
struct LoadState
{
    std::once_flag attempt;
    bool loaded = false;
    LibavApi api;
    std::string error;
};

LoadState &loadState()
{
    static LoadState state;
    return state;
}

void attemptLoad(LoadState &state)
{
    std::optional<SharedLibraries> libraries = SharedLibraries::open(LibavLibrary::libraryNames(), state.error);
    if (!libraries) {
        state.error = "FFmpeg's " + state.error;
        return;
    }
    LibavApi api;
    const char *missing = nullptr;
#define VIDEOCOMPRESS_LIBAV_RESOLVE(name) \
    api.name = reinterpret_cast<decltype(api.name)>(libraries->symbol(#name)); \
    if (!api.name && !missing) \
        missing = #name;
    // Each function is looked up by its own name. Only the first missing one is reported, and any
    // missing function leaves the whole table unused.
    VIDEOCOMPRESS_LIBAV_FUNCTIONS(VIDEOCOMPRESS_LIBAV_RESOLVE)
#undef VIDEOCOMPRESS_LIBAV_RESOLVE
    if (missing) {
        state.error = std::string("FFmpeg's libraries have no ") + missing;
        libraries->close();
        return;
    }
    state.api = api;
    state.loaded = true;
}

} // namespace

std::vector<std::string> LibavLibrary::libraryNames()
{
    // The libraries the headers were built for, each with the major version
    // of its ABI; each finds the ones it imports itself.
#ifdef _WIN32
    return {
        "avutil-" VIDEOCOMPRESS_MAJOR(LIBAVUTIL_VERSION_MAJOR) ".dll",
        "swscale-" VIDEOCOMPRESS_MAJOR(LIBSWSCALE_VERSION_MAJOR) ".dll",
        "avcodec-" VIDEOCOMPRESS_MAJOR(LIBAVCODEC_VERSION_MAJOR) ".dll",
        "avformat-" VIDEOCOMPRESS_MAJOR(LIBAVFORMAT_VERSION_MAJOR) ".dll",
    };
#else
    return {
        "libavutil.so." VIDEOCOMPRESS_MAJOR(LIBAVUTIL_VERSION_MAJOR),
        "libswscale.so." VIDEOCOMPRESS_MAJOR(LIBSWSCALE_VERSION_MAJOR),
        "libavcodec.so." VIDEOCOMPRESS_MAJOR(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." VIDEOCOMPRESS_MAJOR(LIBAVFORMAT_VERSION_MAJOR),
    };
#endif
}

const LibavApi *LibavLibrary::load(std::string &error)
{
    LoadState &state = loadState();
    std::call_once(state.attempt, attemptLoad, state);
    if (!state.loaded) {
        error = state.error;
        return nullptr;
    }
    return &state.api;
}

// Nothing is checked here: it hands out the table that a successful load() filled.
const LibavApi &LibavLibrary::api()
{
    return loadState().api;
}

} // namespace videocompress
