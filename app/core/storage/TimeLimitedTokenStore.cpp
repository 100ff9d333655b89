/*
 * Wraps an inner store and races its reads and usability checks against a Clock timer. A
 * FirstAnswer shared by both callbacks passes on only the first result. Writes and removals go
 * straight through, and when the inner store is gone, every call answers at once.
 */
#include "core/storage/TimeLimitedTokenStore.h"

#include "core/logging/Logger.h"
#include "core/time/Clock.h"

using namespace Qt::StringLiterals;

namespace exam {

namespace {

// Runs `answer` with the first of the inner store's answer and the time-out's.
template<typename Value>
class FirstAnswer
{
public:
    explicit FirstAnswer(std::function<void(Value)> answer)
        : _answer(std::move(answer))
    {
    }
    // The first call wins: it stops the timer and answers, and any later call is dropped.
    void give(Value value)
    {
        if (_given)
            return;
        _given = true;
        if (_timer)
            _timer->stop();
        if (_answer)
            _answer(std::move(value));
    }
    void setTimer(Timer *timer) { _timer = timer; }

private:
    std::function<void(Value)> _answer;
    QPointer<Timer> _timer;
    bool _given = false;
};

} // namespace

TimeLimitedTokenStore::TimeLimitedTokenStore(TokenStore *inner, Clock *clock, int limitMs, QObject *parent)
    : TokenStore(parent)
    , _inner(inner)
    , _clock(clock)
    , _limitMs(limitMs)
{
    // Taking `inner` as a child ties its lifetime to this store.
    if (inner)
        inner->setParent(this);
}

void TimeLimitedTokenStore::read(const QString &name, ReadCallback done)
{
    if (!_inner) {
        // With no inner store, the read answers absent at once, before read() returns.
        done(std::nullopt);
        return;
    }
    // Both the timer callback and the inner callback hold this shared object, so it lives until
    // the slower of the two is released.
    auto first = std::make_shared<FirstAnswer<std::optional<QString>>>(std::move(done));
    // Without a clock there is no limit, and the read waits for the inner store.
    if (_clock) {
        first->setTimer(_clock->callAfter(_limitMs, this, [first, name, limit = _limitMs] {
            logger().warning(
                u"The credential store did not answer a read within %1 ms; reading \"%2\" as absent"_s.arg(limit).arg(
                    name));
            first->give(std::nullopt);
        }));
    }
    // For example, with a limit of 10000 ms and an inner answer at 12000 ms, the caller gets
    // nothing at 10000 ms and the late value is dropped.
    _inner->read(name, [first](std::optional<QString> value) { first->give(std::move(value)); });
}

void TimeLimitedTokenStore::write(const QString &name, const QString &value, DoneCallback done)
{
    if (!_inner) {
        if (done)
            done(u"The credential store is gone."_s);
        return;
    }
    _inner->write(name, value, std::move(done));
}

void TimeLimitedTokenStore::remove(const QString &name, DoneCallback done)
{
    if (!_inner) {
        if (done)
            done(u"The credential store is gone."_s);
        return;
    }
    _inner->remove(name, std::move(done));
}

void TimeLimitedTokenStore::checkUsable(DoneCallback done)
{
    if (!_inner) {
        done(u"The credential store is gone."_s);
        return;
    }
    auto first = std::make_shared<FirstAnswer<std::optional<QString>>>(std::move(done));
    if (_clock) {
        first->setTimer(_clock->callAfter(_limitMs, this, [first, limit = _limitMs] {
            const QString text = u"The credential store did not answer within %1 ms."_s.arg(limit);
            logger().warning(text);
            // The time-out text is passed as the error, so a check that times out reports the
            // store as unusable.
            first->give(text);
        }));
    }
    _inner->checkUsable([first](std::optional<QString> error) { first->give(std::move(error)); });
}

} // namespace exam
