#include "StorageFixture.h"
#include "StreamingSupport.h"

#include <QThread>

#include <atomic>

using namespace exam;
using namespace exam::testing;

namespace {

constexpr qint64 bigFileBytes = 64LL * 1024 * 1024;
// Far below the file's size: a client that buffered the body would pass it.
constexpr qint64 growthBoundKb = qint64(32) * 1024;

using ModelDownloadMemoryTest = StorageFixture;

// The UI thread stops taking the body for a while in the middle of the
// download; the transfer must wait for it instead of buffering what the
// service keeps sending. The pause only gives an unbounded buffer the chance
// to fill: the bound holds however long the pause is.
TEST_F(ModelDownloadMemoryTest, AStalledReaderKeepsTheBodyOutOfMemory)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads its resident size from /proc";
#endif
    const QString bigFile = ensureGeneratedFile(QStringLiteral(STORAGE_TEST_DATA_DIR "/model-64m.bin"), bigFileBytes,
                                                0x2545F4914F6CDD1DULL);
    ASSERT_FALSE(bigFile.isEmpty());
    const QJsonArray listed = service.setModels({QJsonObject{{"name", "big.onnx"}, {"file", bigFile}}});
    ASSERT_EQ(listed.size(), 1);
    const ModelInfoModel model{listed[0]["name"].toString(), listed[0]["sha1"].toString(),
                               qint64(listed[0]["size"].toDouble()), std::nullopt};

    bool paused = false;
    auto spy = env->container.listen(storageServiceProvider, [&] {
        const auto task = taskNamed("big.onnx");
        if (paused || !task || task->status != ItemStorageTaskStatus::loading || task->progress <= 0.0)
            return;
        paused = true;
        QThread::msleep(1500);
    });

    const qint64 before = procStatusKb("VmRSS:");
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    clearRefs.close();

    std::optional<Result<bool>> result;
    manager->downloadAndVerifyModelWithStreaming(model, [&](const Result<bool> &r) { result = r; });
    ASSERT_EQ(await(result), success(true));
    const qint64 peak = procStatusKb("VmHWM:");

    EXPECT_TRUE(paused);
    EXPECT_EQ(sha1Of(modelsDir + "/big.onnx"), *model.sha1);
    EXPECT_LT(peak - before, growthBoundKb) << "peak resident growth " << (peak - before) / 1024 << " MiB";
    QFile::remove(modelsDir + "/big.onnx");
}

} // namespace
