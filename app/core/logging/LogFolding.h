#pragma once

#include <QtGlobal>

#include <functional>

namespace exam {

// Folds repeated lines of the process's log, whoever writes them (the
// client's logger, the libraries, Qt itself): of the same line within a
// window, the first is written and the rest only counted, and the count
// follows as one line of its own once the window is over:
//
//     📩 From client: verify, 66 bytes
//     📩 From client: verify, 66 bytes [repeated 9999 more times in 14 s]
//
// So a peer that makes the client log one thing thousands of times a second
// (a phone on the network, a socket server) writes a few lines, not a disk
// full. A line is the same when its level, category and text are. Lines
// alike but for their numbers (an id, a size: every word with a digit in
// it) are folded as well, once a few different ones have been written in
// the window, so that a peer cannot escape by numbering what it sends:
//
//     Exam warning received: id 0, warning, severity high
//     … (the next alike lines, up to alikeLines in all)
//     Exam warning received: id 0, warning, severity high [9990 more like it in 3 s]
//
// What is written goes on to the message handler that was there before,
// which formats it as it always did. Counts are written when a line comes
// after the window of its own (or of any other), when too many different
// lines are followed at once (the oldest goes), and at flush().
class LogFolding
{
public:
    static constexpr qint64 defaultWindowMs = 60'000;
    // Different lines alike but for their numbers written in one window
    // before the rest are counted.
    static constexpr int alikeLines = 10;
    // Kinds of line followed at once: enough for every line a flood
    // alternates between; one more takes the place of the oldest, whose
    // count is written.
    static constexpr int trackedLines = 64;

    // Milliseconds from any fixed start; the system's monotonic clock unless
    // a test gives its own.
    using MonotonicMs = std::function<qint64()>;

    // Puts itself in front of the current message handler. One folds at a
    // time: while another does, this one does nothing.
    explicit LogFolding(MonotonicMs monotonicMs = {}, qint64 windowMs = defaultWindowMs);
    // Writes the counts still open and puts the previous handler back (a
    // handler installed after this one is to be removed first).
    ~LogFolding();
    LogFolding(const LogFolding &) = delete;
    LogFolding &operator=(const LogFolding &) = delete;

    // Writes the counts still open; the lines start afresh.
    void flush();

    // The program's folding, for the whole run: removed, with its counts
    // written, when the application object goes. Once per process.
    static void installForProcess();

private:
    bool _folding = false;
};

} // namespace exam
