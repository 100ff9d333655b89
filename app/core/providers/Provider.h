#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace exam {

class ProviderRef;

enum class Lifetime {
    AutoDispose, // disposed as soon as nothing watches or listens to it
    KeepAlive,   // lives until the container goes, once created
};

// A named recipe for one shared object. Providers are declared once, as
// const globals (`inline` in a header, or `extern` with the definition in
// the feature's <Feature>Providers.cpp), and resolved by a ProviderContainer.
class ProviderBase
{
public:
    ProviderBase(const char *name, Lifetime lifetime);
    virtual ~ProviderBase();
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;

    QString name() const { return QString::fromLatin1(_name); }
    Lifetime lifetime() const { return _lifetime; }

    virtual QObject *create(ProviderRef &ref) const = 0;

private:
    const char *_name;
    Lifetime _lifetime;
};

template<typename T>
class Provider : public ProviderBase
{
public:
    using Factory = std::function<T *(ProviderRef &)>;

    Provider(const char *name, Lifetime lifetime, Factory factory)
        : ProviderBase(name, lifetime)
        , _factory(std::move(factory))
    {
    }

    QObject *create(ProviderRef &ref) const override { return _factory(ref); }

private:
    Factory _factory;
};

// A provider that a lower layer declares and a feature above it implements:
// core and shared cannot name a feature, so the feature binds its factory
// when it registers (see app/Features.cpp). Until then, and in a program
// that registers no features, the fallback builds the object.
template<typename T>
class BindableProvider : public Provider<T>
{
public:
    using typename Provider<T>::Factory;

    BindableProvider(const char *name, Lifetime lifetime, Factory fallback)
        : Provider<T>(name, lifetime, std::move(fallback))
    {
    }

    // Objects built from now on come from `factory`.
    void bind(Factory factory) const { _bound = std::move(factory); }

    QObject *create(ProviderRef &ref) const override { return _bound ? _bound(ref) : Provider<T>::create(ref); }

private:
    mutable Factory _bound;
};

} // namespace exam
