// A model service that misbehaves: files larger than listed or without end,
// and model lists with values out of range or names Windows reserves.
#include "StorageFixture.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "features/media_manager/data/ModelFileRules.h"
#include "features/media_manager/data/ModelTexts.h"
#include "features/media_manager/screens/ModelDownloadController.h"

#include <QSignalSpy>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

class ModelLimitsTest : public StorageFixture
{
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        Translator::instance().initialise();
    }

    Result<ModelListing> listing()
    {
        std::optional<Result<ModelListing>> list;
        storage->getAvailableModels([&](auto result) { list = result; });
        return await(list);
    }

    static QString largerThanListed(qint64 listedSize)
    {
        return ModelTexts::t(u"model_limits.larger_than_listed"_s, {ModelTexts::fileSize(listedSize)});
    }
};

// Each download runs against a service that sends more than it listed. The
// transfer must stop at the listed size and its margin, with no byte past
// that bound on the disk and nothing left once it failed.
TEST_F(ModelLimitsTest, AFileLargerThanListedIsStoppedAtItsBoundAndLeavesNothing)
{
    // Listed size of 262,144 bytes; the bound each case must respect is `byteLimit` of this, which
    // is stricter than the real 8 MiB files in the second and third cases.
    constexpr qint64 listedSize = qint64(256) * 1024;
    // One misbehaving transfer: `model` goes to `setModels` and `stream`, when not empty, becomes
    // a GET scenario for that file.
    struct Case
    {
        const char *name;
        QJsonObject model;     // the world's model: real size, listed size
        QJsonObject stream;    // how the service sends it
        bool announcedTooMuch; // the length header alone gives it away
    };
    const Case cases[] = {
        {"an endless stream",
         {{"name", "endless.onnx"}, {"size", listedSize}, {"seed", "endless"}},
         {{"endless", true}, {"chunkSize", 65536}},
         false},
        {"far bigger than listed, length announced",
         {{"name", "big.onnx"}, {"size", 8 * 1024 * 1024}, {"listedSize", listedSize}, {"seed", "big"}},
         {},
         true},
        {"far bigger than listed, no length",
         {{"name", "bigchunked.onnx"}, {"size", 8 * 1024 * 1024}, {"listedSize", listedSize}, {"seed", "big"}},
         {{"chunked", true}, {"chunkSize", 65536}},
         false},
    };
    const qint64 limit = ModelFileRules::byteLimit(listedSize);
    const QString expected = largerThanListed(listedSize);
    // If the lookup fell back to the key itself, the failure comparisons below could match an
    // untranslated text; this pins down that the table supplied it.
    ASSERT_NE(expected, u"model_limits.larger_than_listed"_s) << "the text comes from the translation table";

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.model["name"].toString();
        // `setModels` answers with what the list will show, so its `size` must be the listed size
        // and not the real one.
        const QJsonArray served = service.setModels({c.model});
        ASSERT_EQ(served.size(), 1);
        ASSERT_EQ(served[0]["size"].toInteger(), listedSize);
        // The announced case adds no scenario, so the file is served plainly with a length header
        // giving its real 8 MiB.
        if (!c.stream.isEmpty())
            service.addScenario({{"method", "GET"}, {"path", "/storage/models/" + name}, {"stream", c.stream}});
        // The listing must keep the single entry; otherwise the download below would test nothing.
        const auto models = listing();
        ASSERT_TRUE(models.isRight());
        ASSERT_EQ(models.right().models.size(), 1);

        // What the table and the disk held at every step of the transfer.
        const QString part = modelsDir + u'/' + name + ModelFileRules::partSuffix;
        qint64 mostReceived = 0;
        qint64 largestPart = 0;
        // Called on each change of the storage provider, so the two maxima capture the worst state
        // seen during the transfer, not only the final state after cleanup.
        auto spy = env->container.listen(storageServiceProvider, [&] {
            if (const auto task = taskNamed(name))
                mostReceived = std::max(mostReceived, task->receivedBytes.value_or(0));
            largestPart = std::max(largestPart, QFileInfo(part).size());
        });

        std::optional<Result<bool>> result;
        manager->downloadAndVerifyModelWithStreaming(models.right().models[0],
                                                     [&](const Result<bool> &r) { result = r; });
        // The failure text must equal the translated larger-than-listed message, with the listed
        // size formatted through `ModelTexts::fileSize`.
        EXPECT_EQ(await(result), failure<bool>(expected));
        EXPECT_LE(mostReceived, limit);
        EXPECT_LE(largestPart, limit);
        // With a length header over the bound, the task's received count must never leave zero.
        if (c.announcedTooMuch)
            EXPECT_EQ(mostReceived, 0) << "refused before its first byte";
        const auto task = taskNamed(name);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->status, ItemStorageTaskStatus::error);
        EXPECT_EQ(task->errorMessage, expected);
        // Exactly one request: a failure of this kind is not retried automatically.
        EXPECT_EQ(service.requestsTo("/storage/models/" + name).size(), 1) << "not sent again";
        // Pending events run first, so the removal of the part file has happened before the
        // directory is read.
        ASSERT_TRUE(drainEvents());
        EXPECT_TRUE(filesIn(modelsDir).isEmpty()) << filesIn(modelsDir).join(", ").toStdString();
        // Drops this case's stream scenario so the next case starts from plain serving.
        service.clearScenarios();
    }
}

// A listed size may be a little off: within the margin the file arrives, is
// checked and stays; its unfinished form had a name of its own meanwhile.
TEST_F(ModelLimitsTest, AFileSlightlyOverItsListedSizeArrivesThroughANamedPartFile)
{
    // The real file is 2,000 bytes over its listed 298,000, which the test relies on being within
    // `byteLimit(298000)`.
    constexpr int realSize = 300'000;
    const QJsonArray served = service.setModels(
        {QJsonObject{{"name", "near.onnx"}, {"size", realSize}, {"listedSize", realSize - 2000}, {"seed", "near"}}});
    // Sixteen KiB chunks 5 ms apart keep the task in the loading state across several
    // notifications, so the spy sees the directory mid-transfer.
    service.addScenario({{"method", "GET"},
                         {"path", "/storage/models/near.onnx"},
                         {"stream", QJsonObject{{"chunkSize", 16384}, {"chunkDelayMs", 5}}}});
    const auto models = listing();
    ASSERT_TRUE(models.isRight());
    QStringList seenWhileLoading;
    auto spy = env->container.listen(storageServiceProvider, [&] {
        // Only files seen while the task is loading are recorded, each name once, in the order
        // they first appear.
        if (const auto task = taskNamed("near.onnx"); task && task->status == ItemStorageTaskStatus::loading)
            for (const QString &file : filesIn(modelsDir))
                if (!seenWhileLoading.contains(file))
                    seenWhileLoading.append(file);
    });
    std::optional<Result<bool>> result;
    manager->downloadAndVerifyModelWithStreaming(models.right().models[0], [&](const Result<bool> &r) { result = r; });
    ASSERT_EQ(await(result), success(true));
    // During loading only the part name exists; the final name appears only after the transfer and
    // its check.
    EXPECT_EQ(seenWhileLoading, QStringList{"near.onnx.part"});
    EXPECT_EQ(filesIn(modelsDir), QStringList{"near.onnx"});
    // The digest of the stored file must match the one the service computed from the same seed, so
    // the overshoot was stored whole.
    EXPECT_EQ(sha1Of(modelsDir + "/near.onnx"), served[0]["sha1"].toString());
}

// The list as a hostile service sends it: only the usable entries are kept,
// each other one is left out with its reason, in the log too.
TEST_F(ModelLimitsTest, ListEntriesOutOfRangeOrWithNamesWindowsAltersAreLeftOutWithTheirReason)
{
    using Reason = RejectedModel::Reason;
    // Every entry shares one well-formed digest, so acceptance turns only on name, size and
    // position.
    const QString sha = u"0123456789abcdef0123456789abcdef01234567"_s;
    const auto entry = [&](const QString &name, const QJsonValue &size) {
        return QJsonObject{{"name", name}, {"sha1", sha}, {"size", size}};
    };
    struct Case
    {
        QJsonValue entry;
        std::optional<Reason> reason; // nothing: kept
    };
    // Device names are rejected alone or with any extension and in any case, while names that
    // merely start with one, such as `console` or `com10`, pass. `9223372036854775808.0` is 2^63,
    // one past the largest `qint64`. Text `"12"` is not taken as a number, a bare `5` is not an
    // object, and the second `ok.onnx` is a duplicate. `maxSize` itself is accepted, but one more
    // is not.
    const Case cases[] = {
        {entry("ok.onnx", 10), std::nullopt},
        {entry("console.onnx", 10), std::nullopt}, // only the device names themselves
        {entry("com10.onnx", 10), std::nullopt},
        {entry("CON", 10), Reason::UnusableName},
        {entry("con.onnx", 10), Reason::UnusableName},
        {entry("Aux", 10), Reason::UnusableName},
        {entry("nul.tar.gz", 10), Reason::UnusableName},
        {entry("PRN.txt", 10), Reason::UnusableName},
        {entry("COM1", 10), Reason::UnusableName},
        {entry("lpt9.bin", 10), Reason::UnusableName},
        {entry("evil.onnx.", 10), Reason::UnusableName},
        {entry("evil.onnx ", 10), Reason::UnusableName},
        {entry("half.onnx.part", 10), Reason::UnusableName},
        {entry("huge.onnx", 1e300), Reason::InvalidValues},
        {entry("overflow.onnx", 9223372036854775808.0), Reason::InvalidValues},
        {entry("negative.onnx", -1), Reason::InvalidValues},
        {entry("toobig.onnx", double(ModelInfoModel::maxSize) + 1), Reason::InvalidValues},
        {entry("text.onnx", "12"), Reason::InvalidValues},
        {QJsonValue(5), Reason::InvalidValues},
        {entry("ok.onnx", 20), Reason::Duplicate},
        {entry("last.onnx", double(ModelInfoModel::maxSize)), std::nullopt},
    };
    QJsonArray body;
    QStringList kept;
    QList<QPair<QString, Reason>> left;
    // The expected lists are built in body order, so the comparisons below also check that order
    // is kept.
    for (const Case &c : cases) {
        body.append(c.entry);
        const QString name = c.entry.toObject().value("name").toString();
        if (c.reason)
            left.append({name, *c.reason});
        else
            kept.append(name);
    }
    service.addScenario({{"method", "GET"}, {"path", "/storage/models"}, {"status", 200}, {"body", body}});

    MessageCatcher log;
    const auto result = listing();
    ASSERT_TRUE(result.isRight()) << result.left().toStdString();
    QStringList keptNames;
    qint64 total = 0;
    for (const ModelInfoModel &model : result.right().models) {
        keptNames.append(*model.name);
        ASSERT_TRUE(model.size);
        EXPECT_GE(*model.size, 0);
        total += *model.size;
    }
    EXPECT_EQ(keptNames, kept);
    // Sum of the four kept sizes: `ok`, `console` and `com10` at 10 each plus `last` at `maxSize`.
    EXPECT_EQ(total, 10 + 10 + 10 + ModelInfoModel::maxSize);
    QList<QPair<QString, Reason>> leftOut;
    for (const RejectedModel &rejected : result.right().rejected) {
        leftOut.append({rejected.name, rejected.reason});
        EXPECT_FALSE(rejected.detail.isEmpty());
        // Each rejection's detail is the very text written to the log.
        EXPECT_TRUE(log.contains(rejected.detail)) << rejected.detail.toStdString();
    }
    EXPECT_EQ(leftOut, left);
    EXPECT_TRUE(log.contains(u"ModelInfoModel: \"size\" is out of range"_s));
    EXPECT_TRUE(log.contains(u"the model name \"CON\" is reserved for a device on Windows"_s));
    EXPECT_TRUE(log.contains(u"the model name \"evil.onnx.\" ends in a dot or a space"_s));
}

// The first run: bad entries are skipped and the other models downloaded
// until one fails, which stops the run and is shown with the skipped
// entries; a retry checks again, fetches only what is still missing and
// then completes.
TEST_F(ModelLimitsTest, TheFirstRunSkipsBadEntriesStopsAtAFailureAndRetriesWhatIsMissing)
{
    // These are the lists used once the single-use scenario below is spent, which is what the
    // retry sees.
    const QJsonArray served = service.setModels({
        QJsonObject{{"name", "a.onnx"}, {"size", 70000}, {"seed", "a"}},
        QJsonObject{{"name", "b.onnx"}, {"size", 90000}, {"seed", "b"}},
        QJsonObject{{"name", "c.onnx"}, {"size", 50000}, {"seed", "c"}},
    });
    ASSERT_EQ(served.size(), 3);
    // First listing only: `CON` reuses `a`'s digest and `d.onnx` has an out-of-range size, placed
    // between valid entries.
    service.addScenario({{"method", "GET"},
                         {"path", "/storage/models"},
                         {"times", 1},
                         {"status", 200},
                         {"body", QJsonArray{served[0], served[1],
                                             QJsonObject{{"name", "CON"}, {"sha1", served[0]["sha1"]}, {"size", 5}},
                                             served[2], QJsonObject{{"name", "d.onnx"}, {"size", 1e300}}}}});
    // Only the first request for `b.onnx` streams without end; the retry gets the normal file.
    service.addScenario({{"method", "GET"},
                         {"path", "/storage/models/b.onnx"},
                         {"times", 1},
                         {"stream", QJsonObject{{"endless", true}}}});

    ModelDownloadController controller;
    QSignalSpy completed(&controller, &ModelDownloadController::completed);
    controller.start();
    // Rejections are read once the check is over, in list order.
    ASSERT_TRUE(waitUntil([&] { return !controller.checking(); }));
    QStringList rejected;
    for (const RejectedModel &model : controller.rejectedModels())
        rejected.append(model.name);
    EXPECT_EQ(rejected, (QStringList{"CON", "d.onnx"}));
    EXPECT_EQ(controller.modelCount(), 3);

    // Downloads wait for a pause on the test clock; advancing it by that interval starts them.
    ASSERT_TRUE(
        waitUntil([&] { return env->clock->activeIntervals().contains(ModelDownloadController::downloadPauseMs); }));
    env->clock->advance(ModelDownloadController::downloadPauseMs);
    // The run ends on `b`'s failure without `completed`, but offers a retry.
    ASSERT_TRUE(waitUntil([&] { return !controller.downloading(); }));
    EXPECT_EQ(completed.count(), 0);
    EXPECT_TRUE(controller.canRetry());
    // After the endless one, no further model was started.
    EXPECT_EQ(filesIn(modelsDir), QStringList{"a.onnx"});
    EXPECT_EQ(service.requestsTo("/storage/models/c.onnx").size(), 0);
    const QString error = controller.errorText();
    // The error names `b.onnx` with its larger-than-listed text, using the listed 90,000.
    EXPECT_TRUE(error.contains(u"b.onnx"_s) && error.contains(largerThanListed(90000))) << error.toStdString();
    // Each skipped entry gets its own line with a reason chosen by kind: name for `CON`, values
    // for `d.onnx`.
    for (const QString &name : {u"CON"_s, u"d.onnx"_s})
        EXPECT_TRUE(error.contains(ModelTexts::t(
            u"model_limits.entry_skipped"_s,
            {name, ModelTexts::t(name == u"CON"_s ? u"model_limits.reason_name"_s : u"model_limits.reason_values"_s)})))
            << error.toStdString();

    // The service is sound again: the retry brings only what is missing.
    controller.start();
    // Two models remain because `a.onnx` is already on disk; the second listing has no bad
    // entries.
    ASSERT_TRUE(waitUntil([&] { return !controller.checking(); }));
    EXPECT_EQ(controller.modelCount(), 2);
    EXPECT_TRUE(controller.rejectedModels().isEmpty());
    ASSERT_TRUE(
        waitUntil([&] { return env->clock->activeIntervals().contains(ModelDownloadController::downloadPauseMs); }));
    env->clock->advance(ModelDownloadController::downloadPauseMs);
    // This time the run reaches `completed` exactly once with no error text.
    ASSERT_TRUE(waitUntil([&] { return completed.count() == 1; }));
    EXPECT_EQ(controller.errorText(), QString());
    EXPECT_EQ(filesIn(modelsDir), (QStringList{"a.onnx", "b.onnx", "c.onnx"}));
    // Across both runs `a` and `c` were fetched once and `b` twice, while `CON` was never
    // requested.
    EXPECT_EQ(service.requestsTo("/storage/models/a.onnx").size(), 1);
    EXPECT_EQ(service.requestsTo("/storage/models/b.onnx").size(), 2);
    EXPECT_EQ(service.requestsTo("/storage/models/c.onnx").size(), 1);
    EXPECT_EQ(service.requestsTo("/storage/models/CON").size(), 0);
}

// Worked cases of the bound: a listed size of 100,000,000 allows 101,000,000, and an unknown
// listed size uses the fixed ceiling.
TEST(ModelFileRulesTest, TheBoundIsTheListedSizeAndAMarginOrAFixedCeiling)
{
    EXPECT_EQ(ModelFileRules::byteLimit(0), ModelFileRules::minimumMargin);
    EXPECT_EQ(ModelFileRules::byteLimit(1000), 1000 + ModelFileRules::minimumMargin);
    EXPECT_EQ(ModelFileRules::byteLimit(100'000'000), 101'000'000);
    EXPECT_EQ(ModelFileRules::byteLimit(std::nullopt), ModelFileRules::unlistedCeiling);
}

} // namespace
