#include "videocompress/LibavLibrary.h"

#include <array>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace videocompress {

namespace {

#define VIDEOCOMPRESS_STRING(x) #x
#define VIDEOCOMPRESS_MAJOR(x) VIDEOCOMPRESS_STRING(x)

// The libraries the headers were built for, each with the major version of
// its ABI; each finds the ones it imports itself.
#ifdef _WIN32
const std::array<const char *, 4> libraryNames{
    "avutil-" VIDEOCOMPRESS_MAJOR(LIBAVUTIL_VERSION_MAJOR) ".dll",
    "swscale-" VIDEOCOMPRESS_MAJOR(LIBSWSCALE_VERSION_MAJOR) ".dll",
    "avcodec-" VIDEOCOMPRESS_MAJOR(LIBAVCODEC_VERSION_MAJOR) ".dll",
    "avformat-" VIDEOCOMPRESS_MAJOR(LIBAVFORMAT_VERSION_MAJOR) ".dll",
};
#else
const std::array<const char *, 4> libraryNames{
    "libavutil.so." VIDEOCOMPRESS_MAJOR(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." VIDEOCOMPRESS_MAJOR(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." VIDEOCOMPRESS_MAJOR(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." VIDEOCOMPRESS_MAJOR(LIBAVFORMAT_VERSION_MAJOR),
};
#endif

struct LoadState
{
    std::mutex mutex;
    bool loaded = false;
    LibavApi api;
};

LoadState &loadState()
{
    static LoadState state;
    return state;
}

#ifdef _WIN32
using Handle = HMODULE;

Handle open(const char *name)
{
    return LoadLibraryA(name);
}

void *symbol(Handle library, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(library, name));
}

std::string lastError()
{
    return "Windows error " + std::to_string(GetLastError());
}
#else
using Handle = void *;

Handle open(const char *name)
{
    return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void *symbol(Handle library, const char *name)
{
    return dlsym(library, name);
}

std::string lastError()
{
    const char *error = dlerror();
    return error ? error : "unknown error";
}
#endif

// The address of `name` in the first of `libraries` that has it.
void *find(const std::array<Handle, 4> &libraries, const char *name)
{
    for (Handle library : libraries) {
        if (void *address = symbol(library, name))
            return address;
    }
    return nullptr;
}

} // namespace

const LibavApi *LibavLibrary::load(std::string &error)
{
    LoadState &state = loadState();
    const std::lock_guard lock(state.mutex);
    if (state.loaded)
        return &state.api;
    std::array<Handle, 4> libraries{};
    for (size_t i = 0; i < libraryNames.size(); ++i) {
        libraries[i] = open(libraryNames[i]);
        if (!libraries[i]) {
            error = std::string("FFmpeg's ") + libraryNames[i] + " did not load: " + lastError();
            return nullptr;
        }
    }
    LibavApi api;
    const char *missing = nullptr;
#define VIDEOCOMPRESS_LIBAV_RESOLVE(name) \
    api.name = reinterpret_cast<decltype(api.name)>(find(libraries, #name)); \
    if (!api.name && !missing) \
        missing = #name;
    VIDEOCOMPRESS_LIBAV_FUNCTIONS(VIDEOCOMPRESS_LIBAV_RESOLVE)
#undef VIDEOCOMPRESS_LIBAV_RESOLVE
    if (missing) {
        error = std::string("FFmpeg's libraries have no ") + missing;
        return nullptr;
    }
    state.api = api;
    state.loaded = true;
    return &state.api;
}

const LibavApi &LibavLibrary::api()
{
    return loadState().api;
}

} // namespace videocompress
