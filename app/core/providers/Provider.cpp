#include "core/providers/Provider.h"

#include <QHash>

namespace exam {

namespace {

QHash<QString, const ProviderBase *> &registry()
{
    static QHash<QString, const ProviderBase *> providers;
    return providers;
}

} // namespace

ProviderBase::ProviderBase(const char *name, Lifetime lifetime)
    : _name(name)
    , _lifetime(lifetime)
{
    registry().insert(QString::fromLatin1(name), this);
}

ProviderBase::~ProviderBase()
{
    registry().remove(QString::fromLatin1(_name));
}

const ProviderBase *ProviderBase::byName(const QString &name)
{
    return registry().value(name, nullptr);
}

} // namespace exam
