#pragma once

#include "features/roomscan/domain/RoomVideoCompressor.h"

#include <QFile>

#include <optional>

namespace exam::testing {

// A compressor that ends each run only when the test says: finish() writes
// the output (a few bytes standing for the silent video) and answers Done,
// fail() answers Failed. A cancel removes the output, as the real one does.
class ControlledCompressor : public RoomVideoCompressor
{
    Q_OBJECT
public:
    using RoomVideoCompressor::RoomVideoCompressor;

    void compress(const QString &input, const QString &output, Done done) override
    {
        cancel();
        ++runs;
        lastInput = input;
        lastOutput = output;
        _done = std::move(done);
        _running = true;
    }
    void cancel() override
    {
        if (!_running)
            return;
        ++cancels;
        QFile::remove(lastOutput);
        answer({Outcome::Status::Cancelled, {}});
    }
    bool isRunning() const override { return _running; }

    void finish()
    {
        QFile out(lastOutput);
        if (out.open(QIODevice::WriteOnly))
            out.write("silent video");
        out.close();
        answer({Outcome::Status::Done, {}});
    }
    void fail(const QString &error) { answer({Outcome::Status::Failed, error}); }

    int runs = 0;
    int cancels = 0;
    QString lastInput;
    QString lastOutput;

private:
    void answer(const Outcome &outcome)
    {
        _running = false;
        if (auto done = std::exchange(_done, {}))
            done(outcome);
    }

    Done _done;
    bool _running = false;
};

} // namespace exam::testing
