/*
 * Lets QML choose a provider by name at run time. Each name change drops the old subscription and
 * rebuilt connection before subscribing again, so at most one provider is held.
 */
#include "core/qml/ProviderWatch.h"

#include "core/logging/Logger.h"

namespace exam {

ProviderWatch::ProviderWatch(QObject *parent)
    : QObject(parent)
{
}

void ProviderWatch::setProvider(const QString &name)
{
    if (name == _provider)
        return;
    _provider = name;
    emit providerChanged();
    resubscribe();
}

void ProviderWatch::resubscribe()
{
    // Released first, so the previous provider is no longer held even when the new name matches
    // nothing.
    _subscription.release();
    disconnect(_rebuilt);
    ProviderContainer *container = ProviderContainer::current();
    const ProviderBase *provider = ProviderBase::byName(_provider);
    if (!container || !provider) {
        // An empty name is the unset state and is not logged, but refreshObject still runs to
        // republish the object.
        if (!_provider.isEmpty())
            logger().warning(QStringLiteral("No provider is named \"%1\"").arg(_provider));
        refreshObject();
        return;
    }
    _subscription = container->listen(*provider, [this] { emit stateChanged(); });
    _rebuilt = connect(container, &ProviderContainer::rebuilt, this, [this](const QString &name) {
        if (name == _provider)
            refreshObject();
    });
    refreshObject();
}

void ProviderWatch::refreshObject()
{
    QObject *next = _subscription.object();
    if (next == _object)
        return;
    _object = next;
    if (_object)
        QQmlEngine::setObjectOwnership(_object, QQmlEngine::CppOwnership);
    emit objectChanged();
    emit stateChanged();
}

} // namespace exam
