#pragma once

#include "core/storage/TokenStore.h"

#include <QHash>

namespace exam {

// A token store that forgets everything when the process ends; for tests of
// the features that read tokens. Calls complete on the next event-loop turn,
// like the real store's.
class MemoryTokenStore : public TokenStore
{
    Q_OBJECT
public:
    using TokenStore::TokenStore;

    void read(const QString &name, ReadCallback done) override;
    void write(const QString &name, const QString &value, DoneCallback done) override;
    void remove(const QString &name, DoneCallback done) override;
    void checkUsable(DoneCallback done) override;

    // Makes the next write or remove fail with this text (tests of failures).
    void failNextChange(const QString &error) { _nextError = error; }
    bool contains(const QString &name) const { return _values.contains(name); }
    // Makes checkUsable() report this error until it is cleared with nothing.
    void setUnusable(std::optional<QString> error) { _unusable = std::move(error); }
    int checks() const { return _checks; }

private:
    QHash<QString, QString> _values;
    std::optional<QString> _nextError;
    std::optional<QString> _unusable;
    int _checks = 0;
};

} // namespace exam
