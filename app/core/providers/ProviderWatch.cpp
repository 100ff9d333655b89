/*
 * Keeps one provider subscribed through the current container and exposes its object to QML.
 * listen() drives stateChanged, and the container's rebuilt signal makes the watch re-read the
 * subscription's object.
 */
#include "core/providers/ProviderWatch.h"

#include "core/logging/Logger.h"

#include <QQmlEngine>

namespace exam {

ProviderWatch::ProviderWatch(const ProviderBase &provider, QObject *parent)
    : QObject(parent)
    , _provider(provider)
{
    ProviderContainer *container = ProviderContainer::current();
    // Without a container the watch stays empty, with no subscription and no connection to
    // rebuilt.
    if (!container) {
        logger().warning(QStringLiteral("No provider container for \"%1\"").arg(provider.name()));
        return;
    }
    _subscription = container->listen(provider, [this] { emit stateChanged(); });
    connect(container, &ProviderContainer::rebuilt, this, [this](const QString &name) {
        if (name == _provider.name())
            refreshObject();
    });
    refreshObject();
}

ProviderWatch::~ProviderWatch() = default;

void ProviderWatch::refreshObject()
{
    QObject *next = _subscription.object();
    // Only a different object emits anything, so a rebuilt signal that leaves the same pointer
    // stays silent.
    if (next == _object)
        return;
    _object = next;
    // The container owns the notifier; QML must never collect it.
    if (_object)
        QQmlEngine::setObjectOwnership(_object, QQmlEngine::CppOwnership);
    emit notifierChanged();
    emit stateChanged();
}

} // namespace exam
