/*
 * Keeps one entry per provider, holding its object, its listeners and its dependency links in both
 * directions. ensure() and build() create objects lazily the first time they are read, watched or
 * listened to. ProviderRef records which providers a factory read, so invalidate() can rebuild
 * dependents and dispose() can release dependencies. An AutoDispose entry leaves once no listener
 * or dependent remains; KeepAlive and overridden entries stay. ProviderSubscription is the
 * move-only handle that removes its listener when released.
 */
#include "core/providers/ProviderContainer.h"

#include "core/providers/Notifier.h"

#include <QTimer>

namespace exam {

namespace {
// This is the container current() returns; the QPointer makes it read as null once that container
// is destroyed.
QPointer<ProviderContainer> g_current;
}

// --- ProviderSubscription -------------------------------------------------

ProviderSubscription::ProviderSubscription(ProviderContainer *container, const ProviderBase *provider, quint64 id)
    : _container(container)
    , _provider(provider)
    , _id(id)
{
}

ProviderSubscription::ProviderSubscription(ProviderSubscription &&other) noexcept
    : _container(std::move(other._container))
    , _provider(other._provider)
    , _id(other._id)
{
    // Clearing the moved-from container keeps its destructor from unsubscribing the same listener
    // a second time.
    other._container = nullptr;
}

ProviderSubscription &ProviderSubscription::operator=(ProviderSubscription &&other) noexcept
{
    if (this != &other) {
        release();
        _container = std::move(other._container);
        _provider = other._provider;
        _id = other._id;
        other._container = nullptr;
    }
    return *this;
}

ProviderSubscription::~ProviderSubscription()
{
    release();
}

void ProviderSubscription::release()
{
    if (_container)
        _container->unsubscribe(_provider, _id);
    _container = nullptr;
}

QObject *ProviderSubscription::object() const
{
    return _container ? _container->objectOf(_provider) : nullptr;
}

// --- ProviderRef ------------------------------------------------------------

QObject *ProviderRef::watchObject(const ProviderBase &provider)
{
    QObject *object = _container.readObject(provider);
    // The dependency is recorded after the read, so the owner is invalidated whenever this
    // provider is invalidated.
    _container.addDependency(_owner, provider);
    return object;
}

Listen ProviderRef::listener(const ProviderBase &provider)
{
    return exam::listener(_container, provider);
}

Listen listener(ProviderContainer &owner, const ProviderBase &provider)
{
    // The QPointer lets the returned function outlive the container: if it is called afterwards,
    // it returns an empty subscription.
    QPointer<ProviderContainer> container(&owner);
    return [container, &provider](std::function<void()> onChange) {
        return container ? container->listen(provider, std::move(onChange)) : ProviderSubscription();
    };
}

// --- ProviderContainer ------------------------------------------------------

ProviderContainer::ProviderContainer(QObject *parent)
    : QObject(parent)
{
}

ProviderContainer::~ProviderContainer()
{
    // This is set first so tearDown deletes objects immediately instead of deferring, and so
    // watchFrom refuses new dependencies during teardown.
    _destroying = true;
    // Dependents first, so that nothing outlives what it was built from; and
    // among them the ones nobody holds, so that a holder lets go of what it
    // acquired while that is still there.
    while (!_entries.isEmpty()) {
        // An entry that nobody depends on goes first. For example, if A was built from B, A is
        // taken while B still lists A as a dependent; B becomes eligible once A is removed. If
        // every entry has dependents, as in a cycle, the first one is taken.
        auto it = std::find_if(_entries.begin(), _entries.end(),
                               [](const Entry &e) { return e.dependents.isEmpty() && e.listeners.isEmpty(); });
        if (it == _entries.end())
            it = std::find_if(_entries.begin(), _entries.end(), [](const Entry &e) { return e.dependents.isEmpty(); });
        if (it == _entries.end())
            it = _entries.begin();
        const ProviderBase *provider = it.key();
        Entry entry = std::move(it.value());
        _entries.erase(it);
        for (const ProviderBase *dependency : std::as_const(entry.dependencies))
            if (auto dep = _entries.find(dependency); dep != _entries.end())
                dep->dependents.remove(provider);
        tearDown(*provider, entry);
    }
    if (g_current == this)
        g_current = nullptr;
}

ProviderContainer *ProviderContainer::current()
{
    return g_current;
}

void ProviderContainer::setCurrent(ProviderContainer *container)
{
    g_current = container;
}

QObject *ProviderContainer::readObject(const ProviderBase &provider)
{
    const bool existed = _entries.contains(&provider);
    QObject *object = ensure(provider).object;
    // A newly created entry has no holder yet, so a zero-delay check disposes of it on a later
    // event-loop turn unless something watches it by then.
    if (!existed)
        scheduleDisposeCheck(provider);
    return object;
}

ProviderSubscription ProviderContainer::watch(const ProviderBase &provider)
{
    return ProviderSubscription(this, &provider, subscribe(provider, {}));
}

ProviderSubscription ProviderContainer::listen(const ProviderBase &provider, Callback onChange)
{
    return ProviderSubscription(this, &provider, subscribe(provider, std::move(onChange)));
}

bool ProviderContainer::exists(const ProviderBase &provider) const
{
    return _entries.contains(&provider);
}

void ProviderContainer::overrideWith(const ProviderBase &provider, QObject *object)
{
    if (_entries.contains(&provider))
        dispose(provider);
    // The entry is created without calling the factory. Marking it overridden keeps invalidate and
    // disposeIfUnused from touching it.
    Entry &entry = _entries[&provider];
    entry.object = object;
    entry.overridden = true;
    // An object that already has a parent is not reparented, and tearDown then leaves its deletion
    // to that parent.
    if (object && !object->parent())
        object->setParent(this);
}

void ProviderContainer::invalidate(const ProviderBase &provider)
{
    auto it = _entries.find(&provider);
    if (it == _entries.end() || it->overridden)
        return;
    // Copies are taken because this entry's sets are cleared and the map changes during the
    // disposals and rebuilds below.
    const QSet<const ProviderBase *> dependents = it->dependents;
    const QSet<const ProviderBase *> dependencies = it->dependencies;
    for (const ProviderBase *dependency : dependencies)
        if (auto dep = _entries.find(dependency); dep != _entries.end())
            dep->dependents.remove(&provider);
    it->dependencies.clear();

    for (Listener &listener : it->listeners)
        disconnect(listener.connection);
    // The old object is detached before its onDispose runs, and deleteLater lets code still on the
    // stack finish using it.
    QObject *old = std::exchange(it->object, nullptr);
    if (auto *notifier = qobject_cast<Notifier *>(old))
        notifier->onDispose();
    if (old)
        old->deleteLater();

    // Dependencies may now be unused: the factory re-registers only the ones it reads again.
    for (const ProviderBase *dependency : dependencies)
        disposeIfUnused(*dependency);

    // Something still holds it: build the new object and tell the holders.
    auto again = _entries.find(&provider);
    // With no holder, an AutoDispose entry is dropped instead of rebuilt; a KeepAlive entry is
    // always rebuilt.
    if (again->listeners.isEmpty() && again->dependents.isEmpty() && provider.lifetime() == Lifetime::AutoDispose) {
        _entries.erase(again);
        emit disposed(provider.name());
    } else {
        build(provider, *again);
        emit rebuilt(provider.name());
        // A callback may drop its own subscription, so call from a copy.
        QList<Callback> callbacks;
        for (const Listener &listener : std::as_const(_entries[&provider].listeners))
            if (listener.onChange)
                callbacks.append(listener.onChange);
        for (const Callback &callback : std::as_const(callbacks))
            callback();
    }
    // Dependents are invalidated only after this provider is rebuilt, so their factories read the
    // new object. For example, B built from A is rebuilt after A.
    for (const ProviderBase *dependent : dependents)
        invalidate(*dependent);
}

ProviderContainer::Entry &ProviderContainer::ensure(const ProviderBase &provider)
{
    auto it = _entries.find(&provider);
    if (it != _entries.end())
        return *it;
    // The entry is inserted before the factory runs, so exists() is already true during creation
    // and dependencies recorded by the factory attach to it.
    _entries.insert(&provider, Entry{});
    build(provider, _entries[&provider]);
    return _entries[&provider];
}

void ProviderContainer::build(const ProviderBase &provider, Entry &)
{
    ProviderRef ref(*this, provider);
    // The factory may create other entries, so look this one up again after.
    QObject *object = provider.create(ref);
    if (object && !object->parent())
        object->setParent(this);
    Entry &entry = _entries[&provider];
    entry.object = object;
    // Listeners that were already subscribed, as during a rebuild by invalidate, are reconnected
    // to the new object.
    for (Listener &listener : entry.listeners)
        connectListener(entry, listener);
}

void ProviderContainer::tearDown(const ProviderBase &, Entry &entry)
{
    for (Listener &listener : entry.listeners)
        disconnect(listener.connection);
    if (!entry.object)
        return;
    if (auto *notifier = qobject_cast<Notifier *>(entry.object))
        notifier->onDispose();
    // An overridden object with another parent is left to that parent; only its onDispose runs.
    if (entry.overridden && entry.object->parent() != this)
        return;
    // Immediate deletion during destruction keeps the dependents-first order. Otherwise
    // deleteLater lets callers still on the stack finish with the object.
    if (_destroying)
        delete entry.object;
    else
        entry.object->deleteLater();
}

void ProviderContainer::connectListener(Entry &entry, Listener &listener)
{
    if (!listener.onChange || !entry.object)
        return;
    // Only a Notifier is connected, through stateChanged. Any other object keeps the listener but
    // never calls it.
    if (auto *notifier = qobject_cast<Notifier *>(entry.object))
        listener.connection = connect(notifier, &Notifier::stateChanged, this, listener.onChange);
}

quint64 ProviderContainer::subscribe(const ProviderBase &provider, Callback onChange)
{
    // ensure builds the object first so connectListener finds it. A plain watch passes an empty
    // callback and only keeps the entry alive.
    ensure(provider);
    Entry &entry = _entries[&provider];
    entry.listeners.append(Listener{_nextId, std::move(onChange), {}});
    connectListener(entry, entry.listeners.last());
    return _nextId++;
}

void ProviderContainer::unsubscribe(const ProviderBase *provider, quint64 id)
{
    auto it = _entries.find(provider);
    if (it == _entries.end())
        return;
    auto &listeners = it->listeners;
    for (qsizetype i = 0; i < listeners.size(); ++i) {
        if (listeners[i].id == id) {
            disconnect(listeners[i].connection);
            listeners.removeAt(i);
            break;
        }
    }
    disposeIfUnused(*provider);
}

QObject *ProviderContainer::watchFrom(const ProviderBase &dependent, const ProviderBase &provider)
{
    // A late call from an object already disposed makes nothing depend.
    if (!_entries.contains(&dependent) || _destroying)
        return nullptr;
    QObject *object = readObject(provider);
    addDependency(dependent, provider);
    return object;
}

void ProviderContainer::addDependency(const ProviderBase &dependent, const ProviderBase &dependency)
{
    // Both directions are stored because invalidate walks dependents while dispose and destruction
    // walk dependencies.
    _entries[&dependency].dependents.insert(&dependent);
    _entries[&dependent].dependencies.insert(&dependency);
}

void ProviderContainer::disposeIfUnused(const ProviderBase &provider)
{
    auto it = _entries.find(&provider);
    // KeepAlive and overridden entries are never disposed here; they leave only through
    // overrideWith or the container's destruction.
    if (it == _entries.end() || provider.lifetime() == Lifetime::KeepAlive || it->overridden)
        return;
    if (it->listeners.isEmpty() && it->dependents.isEmpty())
        dispose(provider);
}

void ProviderContainer::scheduleDisposeCheck(const ProviderBase &provider)
{
    if (provider.lifetime() == Lifetime::KeepAlive)
        return;
    // The container is the timer's context, so the check is dropped if the container is destroyed
    // first.
    QTimer::singleShot(0, this, [this, p = &provider] { disposeIfUnused(*p); });
}

void ProviderContainer::dispose(const ProviderBase &provider)
{
    auto it = _entries.find(&provider);
    if (it == _entries.end())
        return;
    Entry entry = std::move(*it);
    _entries.erase(it);
    tearDown(provider, entry);
    emit disposed(provider.name());
    for (const ProviderBase *dependency : std::as_const(entry.dependencies)) {
        if (auto dep = _entries.find(dependency); dep != _entries.end()) {
            dep->dependents.remove(&provider);
            // Disposal cascades: a dependency left with no listener or dependent is disposed in
            // turn.
            disposeIfUnused(*dependency);
        }
    }
}

QObject *ProviderContainer::objectOf(const ProviderBase *provider) const
{
    auto it = _entries.constFind(provider);
    return it == _entries.constEnd() ? nullptr : it->object;
}

} // namespace exam
