#include "features/roomscan/data/LibavRoomVideoCompressor.h"

#include "core/threads/Background.h"

#include <QFile>

#include <videocompress/VideoCompressor.h>

namespace exam {

namespace {

// From UTF-16: a path made from the 8-bit text would be read in the ANSI code
// page on Windows, which holds no Persian letter.
std::filesystem::path filesystemPath(const QString &path)
{
    return {path.toStdU16String()};
}

} // namespace

LibavRoomVideoCompressor::~LibavRoomVideoCompressor()
{
    // The worker finishes on its own and leaves nothing behind.
    cancel();
}

void LibavRoomVideoCompressor::compress(const QString &input, const QString &output, Done done)
{
    cancel();
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    _running = cancelled;
    runInBackground(
        this,
        [input, output, cancelled] {
            const videocompress::Result result = videocompress::compress(filesystemPath(input), filesystemPath(output),
                                                                         videocompress::Settings{}, *cancelled);
            Outcome outcome;
            if (cancelled->load()) {
                // Cancelled after the last frame: the finished file goes too.
                QFile::remove(output);
                outcome.status = Outcome::Status::Cancelled;
            } else if (result.status == videocompress::Result::Status::Done) {
                outcome.status = Outcome::Status::Done;
            } else {
                outcome.status = result.status == videocompress::Result::Status::Cancelled ? Outcome::Status::Cancelled
                                                                                           : Outcome::Status::Failed;
                outcome.error = QString::fromStdString(result.error);
            }
            return outcome;
        },
        [this, cancelled, output, done = std::move(done)](Outcome outcome) {
            if (_running == cancelled)
                _running.reset();
            // A cancel that came after the worker's last look at the flag
            // still leaves no file.
            if (cancelled->load() && outcome.status != Outcome::Status::Cancelled) {
                QFile::remove(output);
                outcome = {Outcome::Status::Cancelled, {}};
            }
            if (done)
                done(outcome);
        });
}

void LibavRoomVideoCompressor::cancel()
{
    if (_running) {
        _running->store(true);
        _running.reset();
    }
}

} // namespace exam
