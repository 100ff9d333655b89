#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace exam::testing {

// The one wait of the tests: runs the event loop until the condition holds.
// The bound only stops a broken test from hanging; no test expects to reach
// it, so it is far above anything a passing test needs on a busy machine.
inline constexpr int waitBoundMs = 60'000;

template<typename Condition>
bool waitUntil(Condition condition)
{
    QDeadlineTimer deadline(waitBoundMs);
    // Wakes the loop now and then, so that the bound is seen while nothing happens.
    QTimer wake;
    wake.start(10);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the event loop until everything posted before the call has been
// handled: for checks that something did not happen in response.
inline bool drainEvents()
{
    bool reached = false;
    QObject marker;
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return waitUntil([&reached] { return reached; });
}

} // namespace exam::testing
