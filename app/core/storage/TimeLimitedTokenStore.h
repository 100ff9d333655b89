#pragma once

#include "core/storage/TokenStore.h"

#include <QPointer>

namespace exam {

class Clock;

// Puts a time limit on another store's reads. Every navigation to a guarded
// route and every request waits for a read of the access token, so a
// credential store that never answers (a stuck Secret Service, an unlock
// prompt nobody sees) would freeze the whole client. A read that has not
// answered in time is logged and answered as "nothing"; its late answer is
// dropped. The check of whether the store takes writes is limited the same
// way and then reports the store as unusable. Writes and removals are passed
// on unlimited: their callers report a failure, and a late success must not
// be taken for one.
class TimeLimitedTokenStore : public TokenStore
{
    Q_OBJECT
public:
    static constexpr int defaultLimitMs = 10'000;

    // Takes `inner` as its child.
    TimeLimitedTokenStore(TokenStore *inner, Clock *clock, int limitMs = defaultLimitMs, QObject *parent = nullptr);

    void read(const QString &name, ReadCallback done) override;
    void write(const QString &name, const QString &value, DoneCallback done) override;
    void remove(const QString &name, DoneCallback done) override;
    void checkUsable(DoneCallback done) override;

    int limitMs() const { return _limitMs; }
    TokenStore *inner() const { return _inner; }

private:
    QPointer<TokenStore> _inner;
    QPointer<Clock> _clock;
    int _limitMs;
};

} // namespace exam
