/*
 * Opens a list of shared libraries as one group, with dlopen or LoadLibraryA depending on the
 * platform, and finds symbols in them. open() returns an object holding every handle; if a name
 * fails, it closes the ones already opened and reports that name with the platform's error text.
 * Handles stay open until close(), which releases them newest first.
 */
#include "videocompress/SharedLibraries.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace videocompress {

namespace {

#ifdef _WIN32
void *openLibrary(const std::string &name)
{
    return reinterpret_cast<void *>(LoadLibraryA(name.c_str()));
}

void closeLibrary(void *handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}

void *find(void *handle, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

std::string lastError()
{
    return "Windows error " + std::to_string(GetLastError());
}
#else
void *openLibrary(const std::string &name)
{
    // RTLD_NOW resolves every import at once, so a missing dependency fails here rather than at a
    // later call.
    return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void closeLibrary(void *handle)
{
    dlclose(handle);
}

void *find(void *handle, const char *name)
{
    return dlsym(handle, name);
}

std::string lastError()
{
    const char *error = dlerror();
    return error ? error : "unknown error";
}
#endif

} // namespace

SharedLibraries::SharedLibraries(std::vector<void *> handles)
    : _handles(std::move(handles))
{
}

std::optional<SharedLibraries> SharedLibraries::open(const std::vector<std::string> &names, std::string &error)
{
    std::vector<void *> handles;
    for (const std::string &name : names) {
        void *handle = openLibrary(name);
        if (!handle) {
            error = name + " did not load: " + lastError();
            // The partial set is closed through close(), so in reverse order.
            SharedLibraries(std::move(handles)).close();
            return std::nullopt;
        }
        handles.push_back(handle);
    }
    return SharedLibraries(std::move(handles));
}

void *SharedLibraries::symbol(const char *name) const
{
    // The libraries are searched in opening order, so the first one exporting the name wins.
    for (void *handle : _handles) {
        if (void *address = find(handle, name))
            return address;
    }
    return nullptr;
}

void SharedLibraries::close()
{
    // The last opened may need the earlier ones.
    while (!_handles.empty()) {
        closeLibrary(_handles.back());
        _handles.pop_back();
    }
}

} // namespace videocompress
