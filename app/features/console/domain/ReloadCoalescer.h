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

private:
    using Callbacks = QList<std::function<void()>>;

    struct Pending
    {
        Timer *timer = nullptr;
        std::optional<qint64> firstAskedMs; // while waiting: when the first request came
        bool running = false;
        bool again = false; // asked for while running
        Callbacks waiting;  // for the next reload
        Callbacks running_; // for the reload under way
    };

    void wait(Key key, Pending &pending);
    void start(Key key);
    void finish(Key key);
    static void call(const Callbacks &callbacks);

    Clock *_clock;
    int _quietMs;
    int _maxWaitMs;
    Reload _reload;
    std::map<Key, Pending> _pending;
};

} // namespace exam
