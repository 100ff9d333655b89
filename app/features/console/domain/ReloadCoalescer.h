#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <optional>

namespace exam {

class Clock;
class Timer;

// Folds the reloads that a stream of live reports asks for into one reload
// per examinee and burst. A request waits for a quiet window; each further
// request for the same examinee restarts the window, until the first one has
// waited `maxWaitMs`, so that a steady stream still shows its reports. A
// request that arrives while that examinee's reload is under way starts one
// more reload when it ends: the one under way may have read the server before
// the newest report was stored, and the last report's effect must not be lost.
// An examinee is remembered only while a reload of theirs waits or runs, so
// a long exam with many examinees does not leave one entry per examinee.
class ReloadCoalescer : public QObject
{
    Q_OBJECT
public:
    // A reload of one examinee (none: reports without an examinee); it calls
    // `finished` once its loads are done.
    using Key = std::optional<qint64>;
    using Reload = std::function<void(Key key, std::function<void()> finished)>;

    ReloadCoalescer(Clock *clock, int quietMs, int maxWaitMs, Reload reload, QObject *parent = nullptr);
    ~ReloadCoalescer() override;

    // Asks for a reload of `key`; `done` runs when a reload that started
    // after this request has finished.
    void request(Key key, std::function<void()> done = {});
    // Ends every wait, forgets the reloads under way (their ends are
    // ignored) and calls every `done` now; later requests only call their
    // `done`. For an owner that is closing but not yet destroyed.
    void cancel();

private:
    using Callbacks = QList<std::function<void()>>;

    struct Pending
    {
        Timer *timer = nullptr;
        std::optional<qint64> firstAskedMs; // while waiting: when the first request came
        bool running = false;
        bool again = false; // asked for while running
        quint64 run = 0;    // which reload is under way, so a stale end is ignored
        Callbacks waiting;  // for the next reload
        Callbacks running_; // for the reload under way
    };

    void wait(Key key, Pending &pending);
    void start(Key key);
    void finish(Key key, quint64 run);
    void forget(std::map<Key, Pending>::iterator entry);
    static void call(const Callbacks &callbacks);

    Clock *_clock;
    int _quietMs;
    int _maxWaitMs;
    Reload _reload;
    std::map<Key, Pending> _pending;
    quint64 _nextRun = 0;
    bool _cancelled = false;
};

} // namespace exam
