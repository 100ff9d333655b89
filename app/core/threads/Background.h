#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace exam {

// Calls `done` with the finished future on the receiver's thread, and never
// once the receiver is gone: the watcher belongs to the receiver.
template<typename T, typename Done>
void whenFinished(QFuture<T> future, QObject *receiver, Done done)
{
    auto *watcher = new QFutureWatcher<T>(receiver);
    QObject::connect(watcher, &QFutureWatcher<T>::finished, receiver, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->future());
    });
    watcher->setFuture(std::move(future));
}

// Runs `work` on the thread pool and hands its answer to `done` on the
// receiver's thread (the UI thread for every object of the client), unless
// the receiver is gone by then: a screen or notifier that goes away while
// the work runs hears nothing. `work` runs on another thread, so it must
// carry copies of what it reads and never touch the receiver.
//
//     runInBackground(this, [path] { return sha1Of(path); },
//                     [this](QString digest) { setDigest(digest); });
template<typename Work, typename Done>
auto runInBackground(QObject *receiver, Work work, Done done)
{
    using Answer = std::invoke_result_t<Work>;
    QFuture<Answer> future = QtConcurrent::run(std::move(work));
    whenFinished(future, receiver, [done = std::move(done)](QFuture<Answer> finished) mutable {
        if constexpr (std::is_void_v<Answer>)
            done();
        else
            done(finished.result());
    });
    return future;
}

} // namespace exam
