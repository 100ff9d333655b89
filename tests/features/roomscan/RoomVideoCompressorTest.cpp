/*
 * Runs the libav-backed room video compressor on an input file that does not exist, once letting
 * the run fail by itself and once cancelling it straight away. Each callback is awaited through
 * waitUntil, which keeps the event loop turning, and neither run may leave the output file on the
 * disk.
 */
#include "Wait.h"

#include "features/roomscan/data/LibavRoomVideoCompressor.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

using exam::testing::waitUntil;

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

using Status = RoomVideoCompressor::Outcome::Status;

// Holds what one compress callback delivered: the outcome, empty until the callback runs, and the
// thread it ran on, which the test compares with its own.
struct CompressionRun
{
    std::optional<RoomVideoCompressor::Outcome> outcome;
    QThread *thread = nullptr;
};

} // namespace

// The adapter answers on the UI thread, says why a run failed, and a cancel
// answers Cancelled however far the run had got; neither leaves a file.
TEST(RoomVideoCompressorTest, FailureAndCancelAnswerOnTheUiThreadAndLeaveNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath(u"out.mp4"_s);
    LibavRoomVideoCompressor compressor;

    CompressionRun failed;
    compressor.compress(dir.filePath(u"missing.mp4"_s), output, [&failed](const auto &outcome) {
        failed.outcome = outcome;
        failed.thread = QThread::currentThread();
    });
    EXPECT_TRUE(compressor.isRunning());
    ASSERT_TRUE(waitUntil([&] { return failed.outcome.has_value(); }));
    EXPECT_EQ(failed.outcome->status, Status::Failed);
    EXPECT_FALSE(failed.outcome->error.isEmpty());
    EXPECT_EQ(failed.thread, QThread::currentThread());
    EXPECT_FALSE(compressor.isRunning());
    EXPECT_FALSE(QFile::exists(output));

    CompressionRun cancelled;
    compressor.compress(dir.filePath(u"missing.mp4"_s), output,
                        [&cancelled](const auto &outcome) { cancelled.outcome = outcome; });
    // The cancel comes straight after compress, and isRunning drops at once, yet the Cancelled
    // answer still arrives later through the event loop.
    compressor.cancel();
    EXPECT_FALSE(compressor.isRunning());
    ASSERT_TRUE(waitUntil([&] { return cancelled.outcome.has_value(); }));
    EXPECT_EQ(cancelled.outcome->status, Status::Cancelled);
    EXPECT_FALSE(QFile::exists(output));
}
