/*
 * Tests ManualClock, whose monotonic and wall readings move only through advance or jump and whose
 * timers fire in due order during an advance. It also tests ClockTimerFactory's socket timers on
 * that clock and SystemClock on real time. The fixture's timer() helper records each timeout as a
 * Firing with both clock readings at that moment. at() builds the expected Firing for a point in
 * milliseconds after defaultStart, so each comparison checks that both clocks moved together.
 */
#include "ManualClock.h"
#include "Wait.h"

#include "core/time/SystemClock.h"
#include "features/environment/data/ClockTimerFactory.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// What fired, and the clock's readings when it did.
struct Firing
{
    QString name;
    qint64 monotonicMs;
    QDateTime wall;
    bool operator==(const Firing &) const = default;
};

// gtest calls this to print a Firing in failure messages, as name@milliseconds.
void PrintTo(const Firing &f, std::ostream *os)
{
    *os << f.name.toStdString() << "@" << f.monotonicMs;
}

class ManualClockTest : public ::testing::Test
{
protected:
    Timer *timer(const QString &name, bool repeating = false)
    {
        Timer *t = clock.createTimer(&owner);
        t->setRepeating(repeating);
        // The readings are taken when the timeout runs, not when the timer is created.
        QObject::connect(t, &Timer::timeout, [this, name] {
            fired.append({name, clock.monotonicMs(), clock.nowUtc()});
        });
        return t;
    }

    // The wall reading is expected to equal defaultStart plus the same milliseconds as the
    // monotonic reading.
    Firing at(const QString &name, qint64 ms) const { return {name, ms, ManualClock::defaultStart.addMSecs(ms)}; }

    ManualClock clock;
    QObject owner;
    QList<Firing> fired;
};

} // namespace

TEST_F(ManualClockTest, TimersFireInTheOrderTheyFallDueWithTheClocksReadingTheirMoment)
{
    timer(u"late"_s)->start(300);
    timer(u"early"_s)->start(100);
    timer(u"every 200"_s, true)->start(200);
    timer(u"early too"_s)->start(100); // the same moment: after the one started first

    clock.advance(99);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(clock.activeIntervals(), (QList<int>{100, 100, 200, 300}));
    // After 99 ms the two 100 ms timers are the next due, 1 ms away.
    EXPECT_EQ(clock.untilNext(), 1);

    // 99 + 351 = 450 ms in total. The repeating timer fires at 200 and 400 and is next due at 600,
    // which leaves 150.
    clock.advance(351);
    EXPECT_EQ(fired, (QList<Firing>{at(u"early"_s, 100), at(u"early too"_s, 100), at(u"every 200"_s, 200),
                                    at(u"late"_s, 300), at(u"every 200"_s, 400)}));
    EXPECT_EQ(clock.monotonicMs(), 450);
    EXPECT_EQ(clock.nowUtc(), ManualClock::defaultStart.addMSecs(450));
    EXPECT_EQ(clock.activeIntervals(), QList<int>{200}); // only the repeating one runs on
    EXPECT_EQ(clock.untilNext(), 150);
}

TEST_F(ManualClockTest, StopRestartAndTimersStartedOnTheWay)
{
    Timer *stopped = timer(u"stopped"_s);
    stopped->start(100);
    Timer *restarted = timer(u"restarted"_s);
    restarted->start(100);
    Timer *chained = timer(u"chained"_s);
    // A timer started by another's timeout counts from that moment, within
    // the same advance when it falls due in time.
    Timer *starter = timer(u"starter"_s);
    QObject::connect(starter, &Timer::timeout, [chained] { chained->start(50); });
    starter->start(30);

    // At 60 the starter has fired at 30, and chained, started then with 50 ms, is due at 80.
    clock.advance(60);
    stopped->stop();
    restarted->start(100); // starts over: due at 160
    // Time is now 150: chained fired at 80, stopped never fired, and restarted is due at 160.
    clock.advance(90);
    EXPECT_EQ(fired, (QList<Firing>{at(u"starter"_s, 30), at(u"chained"_s, 80)}));
    EXPECT_FALSE(stopped->isActive());

    clock.advance(10);
    EXPECT_EQ(fired.last(), at(u"restarted"_s, 160));
    EXPECT_EQ(clock.activeCount(), 0);
    EXPECT_FALSE(clock.advanceToNext());
    // Every start is recorded in order, including the restart and the one made inside a timeout.
    EXPECT_EQ(clock.startedIntervals(), (QList<int>{100, 100, 30, 50, 100}));
}

TEST_F(ManualClockTest, JumpMovesOnlyTheWallClockAndFiresNothing)
{
    timer(u"due"_s)->start(1000);
    // Only the wall clock moves back an hour; the monotonic reading stays at 0.
    clock.jump(-hourMs);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(clock.monotonicMs(), 0);
    EXPECT_EQ(clock.nowUtc(), ManualClock::defaultStart.addSecs(-3600));
    ASSERT_TRUE(clock.advanceToNext());
    // Advancing to the next timer moves 1000 ms on both clocks, so the wall reading is the jumped
    // start plus one second.
    EXPECT_EQ(fired, (QList<Firing>{{u"due"_s, 1000, ManualClock::defaultStart.addSecs(-3600 + 1)}}));
}

TEST_F(ManualClockTest, FiringOneTimerNowLeavesTimeAndTheOthers)
{
    auto *picked = qobject_cast<ManualTimer *>(timer(u"picked"_s, true));
    ASSERT_NE(picked, nullptr);
    picked->start(15'000);
    timer(u"other"_s)->start(5000);
    // fire() runs the timeout now without moving either clock.
    picked->fire();
    EXPECT_EQ(fired, QList<Firing>{at(u"picked"_s, 0)});
    EXPECT_EQ(clock.monotonicMs(), 0);
    // A repeating timer fired by hand is next due one interval later.
    EXPECT_EQ(clock.activeIntervals(), (QList<int>{5000, 15'000}));
}

TEST_F(ManualClockTest, CallAfterRunsOnceUnlessItsContextGoesOrItIsStopped)
{
    int ran = 0;
    auto context = std::make_unique<QObject>();
    QPointer<Timer> once = clock.callAfter(100, context.get(), [&] { ++ran; });
    // This timer is stopped before it falls due, so its +10 never runs.
    clock.callAfter(100, context.get(), [&] { ran += 10; })->stop();
    clock.advance(100);
    EXPECT_EQ(ran, 1);
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(once.isNull()) << "a timer that has fired goes";

    auto gone = std::make_unique<QObject>();
    // This context is destroyed before the timer falls due, so the callback is dropped and no
    // timer remains active.
    clock.callAfter(100, gone.get(), [&] { ran += 100; });
    gone.reset();
    clock.advance(100);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(clock.activeCount(), 0);
}

TEST_F(ManualClockTest, TheSocketClientsTimersRunOnTheSameClock)
{
    ClockTimerFactory factory(&clock);
    // The factory builds socketio::Timer objects that run on the manual clock.
    std::unique_ptr<socketio::Timer> socketTimer = factory.createTimer();
    int timeouts = 0;
    socketTimer->onTimeout = [&] { ++timeouts; };
    timer(u"app"_s)->start(500);
    socketTimer->start(1000);
    EXPECT_TRUE(socketTimer->isActive());
    // The socket timer started last and carries the factory's name.
    EXPECT_EQ(clock.runningTimers().last()->objectName(), ClockTimerFactory::timerName);

    clock.advance(999);
    EXPECT_EQ(timeouts, 0);
    EXPECT_EQ(fired, QList<Firing>{at(u"app"_s, 500)});
    clock.advance(1);
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(socketTimer->isActive()); // one-shot, as the library expects

    // The second start replaces the first, and the stop cancels it, so no timeout follows.
    socketTimer->start(200);
    socketTimer->start(300); // restarted with the new interval
    socketTimer->stop();
    clock.advance(1000);
    EXPECT_EQ(timeouts, 1);
}

TEST(SystemClock, TimersFireOnTheEventLoop)
{
    SystemClock clock;
    QObject owner;
    Timer *repeating = clock.createTimer(&owner);
    repeating->setRepeating(true);
    int ticks = 0;
    QObject::connect(repeating, &Timer::timeout, [&] { ++ticks; });
    // A 1 ms repeating timer on real time; the test waits for three ticks.
    repeating->start(1);
    EXPECT_EQ(repeating->interval(), 1);
    ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
    repeating->stop();
    EXPECT_FALSE(repeating->isActive());

    bool ran = false;
    // Even with no delay, the callback is deferred to the event loop.
    clock.callAfter(0, &owner, [&] { ran = true; });
    EXPECT_FALSE(ran); // never inline
    ASSERT_TRUE(waitUntil([&] { return ran; }));
}
