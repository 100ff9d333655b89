#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace exam::testing {

// Runs the event loop until the condition holds or the bound passes; the
// bound only stops a broken test from hanging, it is never the expectation.
template<typename Condition>
bool waitUntil(Condition condition, int boundMs = 10000)
{
    QDeadlineTimer deadline(boundMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace exam::testing
