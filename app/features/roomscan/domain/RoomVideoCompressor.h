#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace exam {

// Makes the small silent video of a room scan from its recording, off the UI
// thread: 2 frames per second, no audio, the whole length.
class RoomVideoCompressor : public QObject
{
    Q_OBJECT
public:
    struct Outcome
    {
        enum class Status { Done, Cancelled, Failed };
        Status status = Status::Failed;
        // Why it failed; empty otherwise.
        QString error;
    };
    using Done = std::function<void(const Outcome &)>;

    using QObject::QObject;

    // Writes the compressed video of `input` to `output`; `done` runs on the
    // UI thread when the run ends. One run at a time: a new one cancels the
    // running one.
    virtual void compress(const QString &input, const QString &output, Done done) = 0;
    // Stops the running compression: its `done` hears Cancelled, and no file
    // is left at its output, even when the run had just finished.
    virtual void cancel() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace exam
