/*
 * Owns one SDK handle id; moves pass the id on and zero the source, so only the final holder drops
 * it.
 */
#include "ffi/LiveFfiHandle.h"

#include "ffi/LiveFfiLibrary.h"

#include <utility>

namespace exam {

LiveFfiHandle::LiveFfiHandle(const LiveFfiLibrary *library, quint64 id)
    : _library(library)
    , _id(library ? id : 0)
{
}

LiveFfiHandle::LiveFfiHandle(LiveFfiHandle &&other) noexcept
    : _library(other._library)
    , _id(std::exchange(other._id, 0))
{
}

LiveFfiHandle &LiveFfiHandle::operator=(LiveFfiHandle &&other) noexcept
{
    if (this != &other) {
        reset();
        _library = other._library;
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

LiveFfiHandle::~LiveFfiHandle()
{
    reset();
}

void LiveFfiHandle::reset()
{
    // Zeroing before the drop makes a second reset, or the destructor after one, do nothing.
    if (const quint64 id = std::exchange(_id, 0))
        _library->dropHandle(id);
}

} // namespace exam
