#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace exam {

// LiveKit's SDK core, loaded at run time: one library (the SDK in Rust and
// libwebrtc, linked statically) with a plain C interface. It is loaded once
// per process and never unloaded, since its threads outlive any caller.
struct LiveFfiLibrary
{
    using Callback = void (*)(const std::uint8_t *data, std::size_t size);

    void (*initialize)(Callback callback, bool captureLogs, const char *sdk, const char *sdkVersion) = nullptr;
    // Answers a request with a handle that owns the response bytes.
    std::uint64_t (*request)(const std::uint8_t *data, std::size_t size, const std::uint8_t **response,
                             std::size_t *responseSize) = nullptr;
    bool (*dropHandle)(std::uint64_t handle) = nullptr;
    // Closes the SDK's rooms; blocks until they are closed.
    void (*dispose)() = nullptr;

    // Where the program keeps the library: beside itself.
    static QString defaultPath();
    // The library at path with its four functions, or nullptr with *error
    // saying why (not found, not loadable, a function missing).
    static const LiveFfiLibrary *load(const QString &path, QString *error);
};

} // namespace exam
