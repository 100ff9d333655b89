#pragma once

#include "core/providers/Acquire.h"
#include "core/providers/Provider.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

namespace exam {

class ProviderContainer;

// Keeps one provider alive while it exists; releasing the last handle of an
// auto-dispose provider disposes it. Movable, not copyable.
class ProviderSubscription
{
public:
    ProviderSubscription() = default;
    ProviderSubscription(ProviderContainer *container, const ProviderBase *provider, quint64 id);
    ProviderSubscription(ProviderSubscription &&other) noexcept;
    ProviderSubscription &operator=(ProviderSubscription &&other) noexcept;
    ProviderSubscription(const ProviderSubscription &) = delete;
    ProviderSubscription &operator=(const ProviderSubscription &) = delete;
    ~ProviderSubscription();

    void release();
    bool isActive() const { return _container != nullptr; }
    // The provider's current object (a rebuilt provider hands out a new one).
    QObject *object() const;
    template<typename T>
    T *get() const
    {
        return static_cast<T *>(object());
    }

private:
    QPointer<ProviderContainer> _container;
    const ProviderBase *_provider = nullptr;
    quint64 _id = 0;
};

// What an object receives to follow another provider's state across rebuilds
// (in place of the container): each call subscribes as
// ProviderContainer::listen() does, and the subscription holds the provider.
using Listen = std::function<ProviderSubscription(std::function<void()> onChange)>;

// What a provider's factory sees: it reads or watches other providers.
// Watching makes this provider depend on the other one: the other stays alive
// while this one exists, and invalidating it rebuilds this one too.
class ProviderRef
{
public:
    ProviderRef(ProviderContainer &container, const ProviderBase &owner)
        : _container(container)
        , _owner(owner)
    {
    }

    template<typename T>
    T *watch(const Provider<T> &provider)
    {
        return static_cast<T *>(watchObject(provider));
    }
    template<typename T>
    T *read(const Provider<T> &provider);
    // For a dependency the built object obtains later or holds only for a
    // while (see Acquire). It does not make this provider depend on the other.
    template<typename T>
    Acquire<T> acquire(const Provider<T> &provider);
    // For an object that follows another provider's state (see Listen).
    Listen listener(const ProviderBase &provider);
    // For a dependency the built object takes on only at some use after it
    // was built: each call gives the other provider's current object
    // (creating it when needed) and makes this provider depend on it from
    // then on, as watch() does, so that a rebuild of the other rebuilds this
    // one. It gives null once the container or this provider is gone.
    template<typename T>
    std::function<T *()> watcher(const Provider<T> &provider);
    ProviderContainer &container() const { return _container; }

private:
    QObject *watchObject(const ProviderBase &provider);

    ProviderContainer &_container;
    const ProviderBase &_owner;
};

// Holds every provider's object: created on first use, kept alive or disposed
// when nothing listens, rebuilt on invalidation. One container lives as long
// as the application; tests make their own.
class ProviderContainer : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    explicit ProviderContainer(QObject *parent = nullptr);
    ~ProviderContainer() override;

    // Get-or-create without subscribing. An auto-dispose provider that nobody
    // holds is disposed when control returns to the event loop.
    template<typename T>
    T *read(const Provider<T> &provider)
    {
        return static_cast<T *>(readObject(provider));
    }
    QObject *readObject(const ProviderBase &provider);

    // Get-or-create and hold the provider alive until the subscription goes.
    [[nodiscard]] ProviderSubscription watch(const ProviderBase &provider);
    // As watch(), and calls onChange whenever the object publishes a new state
    // and after it has been rebuilt.
    [[nodiscard]] ProviderSubscription listen(const ProviderBase &provider, Callback onChange);

    // Whether the provider's object exists; never creates it.
    bool exists(const ProviderBase &provider) const;

    // Throws the object away and builds it again when something still holds
    // it; providers that watch it are rebuilt as well.
    void invalidate(const ProviderBase &provider);

    // Overrides a provider with a ready-made object (tests, and the
    // application for objects built before the container).
    void overrideWith(const ProviderBase &provider, QObject *object);

    // The application's container, for screens and the application entry.
    static ProviderContainer *current();
    static void setCurrent(ProviderContainer *container);

signals:
    // The provider's object was rebuilt; holders should re-read it.
    void rebuilt(const QString &providerName);
    void disposed(const QString &providerName);

private:
    friend class ProviderSubscription;
    friend class ProviderRef;

    struct Listener
    {
        quint64 id;
        Callback onChange;
        QMetaObject::Connection connection;
    };

    struct Entry
    {
        QObject *object = nullptr;
        bool overridden = false;
        QList<Listener> listeners;
        QSet<const ProviderBase *> dependents;   // providers that watched this one
        QSet<const ProviderBase *> dependencies; // providers this one watched
    };

    Entry &ensure(const ProviderBase &provider);
    void build(const ProviderBase &provider, Entry &entry);
    void tearDown(const ProviderBase &provider, Entry &entry);
    void connectListener(Entry &entry, Listener &listener);
    quint64 subscribe(const ProviderBase &provider, Callback onChange);
    QObject *watchFrom(const ProviderBase &dependent, const ProviderBase &provider);
    void unsubscribe(const ProviderBase *provider, quint64 id);
    void addDependency(const ProviderBase &dependent, const ProviderBase &dependency);
    void disposeIfUnused(const ProviderBase &provider);
    void scheduleDisposeCheck(const ProviderBase &provider);
    void dispose(const ProviderBase &provider);
    QObject *objectOf(const ProviderBase *provider) const;

    QHash<const ProviderBase *, Entry> _entries;
    quint64 _nextId = 1;
    bool _destroying = false;
};

template<typename T>
T *ProviderRef::read(const Provider<T> &provider)
{
    return _container.read(provider);
}

// An acquire of the provider's object in `container` (see Acquire). Once the
// container is gone it gives null.
template<typename T>
Acquire<T> acquire(ProviderContainer &owner, const Provider<T> &provider)
{
    QPointer<ProviderContainer> container(&owner);
    return [container, &provider]() -> std::shared_ptr<T> {
        if (!container)
            return {};
        auto held = std::make_shared<ProviderSubscription>(container->watch(provider));
        T *object = held->template get<T>();
        // Shares the subscription's life and points at the object.
        return std::shared_ptr<T>(std::move(held), object);
    };
}

// A listen to the provider in `container` (see Listen); once the container is
// gone it subscribes to nothing.
Listen listener(ProviderContainer &container, const ProviderBase &provider);

template<typename T>
Acquire<T> ProviderRef::acquire(const Provider<T> &provider)
{
    return exam::acquire(_container, provider);
}

template<typename T>
std::function<T *()> ProviderRef::watcher(const Provider<T> &provider)
{
    QPointer<ProviderContainer> container(&_container);
    const ProviderBase *owner = &_owner;
    return [container, owner, &provider]() -> T * {
        return container ? static_cast<T *>(container->watchFrom(*owner, provider)) : nullptr;
    };
}

} // namespace exam
