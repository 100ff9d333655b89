/*
 * Tests runInBackground and whenFinished. The work runs on a thread other than the receiver's. Its
 * answer is delivered later on the receiver's thread, never within the call itself, and is dropped
 * when the receiver is destroyed first. The tests poll with waitUntil until the expected delivery
 * has happened.
 */
#include "Wait.h"

#include "core/threads/Background.h"

#include <QPromise>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using namespace exam::testing;

TEST(RunInBackground, TheWorkRunsOnThePoolAndTheAnswerArrivesOnTheReceiversThread)
{
    QObject receiver;
    QThread *worker = nullptr;
    QThread *answeredOn = nullptr;
    int answer = 0;
    runInBackground(
        &receiver, [] { return 42; },
        [&](int value) {
            answer = value;
            answeredOn = QThread::currentThread();
        });
    EXPECT_EQ(answer, 0); // never inline
    ASSERT_TRUE(waitUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(answeredOn, receiver.thread());

    bool done = false;
    runInBackground(
        &receiver, [&worker] { worker = QThread::currentThread(); }, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_NE(worker, receiver.thread());
}

TEST(RunInBackground, AReceiverThatGoesBeforeTheAnswerHearsNothing)
{
    // The work waits until the receiver is gone, so the answer always comes late.
    QSemaphore receiverGone;
    auto receiver = std::make_unique<QObject>();
    auto calls = std::make_shared<int>(0);
    // Both the value-returning and the void overload are checked, and both share one call counter.
    const QFuture<QString> running = runInBackground(
        receiver.get(),
        [&receiverGone] {
            receiverGone.acquire();
            return QStringLiteral("late");
        },
        [calls](const QString &) { ++*calls; });
    QFuture<void> voidRunning = runInBackground(
        receiver.get(), [&receiverGone] { receiverGone.acquire(); }, [calls] { ++*calls; });

    // The receiver is destroyed before either work is released, so both answers can only arrive
    // after it is gone.
    receiver.reset();
    receiverGone.release(2);
    ASSERT_TRUE(waitUntil([&] { return running.isFinished() && voidRunning.isFinished(); }));
    // Any queued delivery would have run by now, so a zero count shows that both were dropped.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(running.result(), QStringLiteral("late")); // the work itself ran to its end
}

TEST(WhenFinished, AFinishedFutureIsStillAnsweredOnTheEventLoop)
{
    QObject receiver;
    QPromise<int> promise;
    promise.start();
    promise.addResult(7);
    promise.finish();
    std::optional<int> seen;
    // The future has already finished, yet the callback must not run inside whenFinished.
    whenFinished(promise.future(), &receiver, [&](const QFuture<int> &future) { seen = future.result(); });
    EXPECT_FALSE(seen.has_value());
    ASSERT_TRUE(waitUntil([&] { return seen.has_value(); }));
    EXPECT_EQ(*seen, 7);
}
