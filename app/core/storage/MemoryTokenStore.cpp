/*
 * Keeps tokens in a hash and answers every call through a zero-delay single-shot timer, so
 * callbacks run after the call has returned. Hooks for tests can make one change fail, report the
 * store as unusable and count checks.
 */
#include "core/storage/MemoryTokenStore.h"

#include <QTimer>

namespace exam {

void MemoryTokenStore::read(const QString &name, ReadCallback done)
{
    std::optional<QString> value;
    if (auto it = _values.constFind(name); it != _values.constEnd())
        value = *it;
    // The value is captured now, so a write made before the answer arrives does not change it.
    QTimer::singleShot(0, this, [done = std::move(done), value] { done(value); });
}

void MemoryTokenStore::write(const QString &name, const QString &value, DoneCallback done)
{
    // An error set by failNextChange() is used only once, and the change it applies to is not
    // made.
    auto error = std::exchange(_nextError, std::nullopt);
    if (!error)
        _values.insert(name, value);
    QTimer::singleShot(0, this, [done = std::move(done), error] {
        if (done)
            done(error);
    });
}

void MemoryTokenStore::remove(const QString &name, DoneCallback done)
{
    auto error = std::exchange(_nextError, std::nullopt);
    if (!error)
        _values.remove(name);
    QTimer::singleShot(0, this, [done = std::move(done), error] {
        if (done)
            done(error);
    });
}

void MemoryTokenStore::checkUsable(DoneCallback done)
{
    ++_checks;
    // The unusable error is copied when the check is made, not when the answer arrives.
    QTimer::singleShot(0, this, [done = std::move(done), error = _unusable] {
        if (done)
            done(error);
    });
}

} // namespace exam
