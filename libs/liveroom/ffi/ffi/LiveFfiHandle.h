#pragma once

#include <QtGlobal>

namespace exam {

struct LiveFfiLibrary;

// A handle that the SDK gave into our ownership (a source, a track, a room):
// the SDK keeps the object until the handle is dropped, which this does once,
// when it ends or is reset. Move-only.
class LiveFfiHandle
{
public:
    LiveFfiHandle() = default;
    LiveFfiHandle(const LiveFfiLibrary *library, quint64 id);
    LiveFfiHandle(LiveFfiHandle &&other) noexcept;
    LiveFfiHandle &operator=(LiveFfiHandle &&other) noexcept;
    LiveFfiHandle(const LiveFfiHandle &) = delete;
    LiveFfiHandle &operator=(const LiveFfiHandle &) = delete;
    ~LiveFfiHandle();

    // 0 when it holds nothing (the SDK's invalid handle).
    quint64 id() const { return _id; }
    bool isValid() const { return _id != 0; }
    // Drops the handle now.
    void reset();

private:
    const LiveFfiLibrary *_library = nullptr;
    quint64 _id = 0;
};

} // namespace exam
