#pragma once

#include "features/roomscan/domain/RoomVideoCompressor.h"

#include <atomic>
#include <memory>

namespace exam {

// The room video compressor on the libav libraries, one run at a time on
// the thread pool.
class LibavRoomVideoCompressor : public RoomVideoCompressor
{
    Q_OBJECT
public:
    using RoomVideoCompressor::RoomVideoCompressor;
    ~LibavRoomVideoCompressor() override;

    void compress(const QString &input, const QString &output, Done done) override;
    void cancel() override;
    bool isRunning() const override { return _running != nullptr; }

private:
    // The running run's cancel flag, shared with its worker.
    std::shared_ptr<std::atomic_bool> _running;
};

} // namespace exam
