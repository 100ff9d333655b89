/*
 * Stores the provider's name pointer uncopied, together with its lifetime.
 */
#include "core/providers/Provider.h"

namespace exam {

ProviderBase::ProviderBase(const char *name, Lifetime lifetime)
    : _name(name)
    , _lifetime(lifetime)
{
}

ProviderBase::~ProviderBase() = default;

} // namespace exam
