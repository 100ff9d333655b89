#pragma once

#include <functional>
#include <memory>

namespace exam {

// What a class receives for a shared object it needs only now and then, or
// must hold only for a while: each call obtains the object (creating it
// when needed) and keeps it alive for as long as the returned pointer, or a
// copy of it, lives. A provider's factory makes one with ProviderRef::acquire
// (core/providers/ProviderContainer.h); the pointer holds the provider, not
// the object, and its user never deletes what it points at.
template<typename T>
using Acquire = std::function<std::shared_ptr<T>()>;

} // namespace exam
