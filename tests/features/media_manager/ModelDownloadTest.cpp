/*
 * Tests the model download path of the manager and storage service against the local exam service
 * from StorageFixture. The helpers turn each callback API into a blocking call by storing the
 * answer in an optional and waiting for it. The tests cover listing, digest checks, refused names,
 * missing digests, responses without a length, cancelling, joined downloads and server errors,
 * reading both files on disk and the storage task records. The last two tests cover Sha1Stream
 * digests and ModelInfoModel's JSON reading and writing.
 */
#include "StorageFixture.h"
#include "TestSupport.h"

#include "features/media_manager/data/Sha1Stream.h"
#include "features/media_manager/data/models/ModelInfoModel.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryFile>

using namespace exam;
using namespace exam::testing;

namespace {

class ModelDownloadTest : public StorageFixture
{
protected:
    // On a failed listing this records a test failure with the error text and returns an empty
    // list, so the callers' loops simply do nothing.
    QList<ModelInfoModel> listModels()
    {
        std::optional<Result<ModelListing>> list;
        storage->getAvailableModels([&](auto result) { list = result; });
        const auto result = await(list);
        EXPECT_TRUE(result.isRight()) << (result.isLeft() ? result.left().toStdString() : "");
        return result.isRight() ? result.right().models : QList<ModelInfoModel>{};
    }

    // Starts a streaming download with a digest check and blocks until its callback answers.
    Result<bool> download(const ModelInfoModel &model)
    {
        std::optional<Result<bool>> result;
        manager->downloadAndVerifyModelWithStreaming(model, [&](const Result<bool> &r) { result = r; });
        return await(result);
    }

    // Uses waitUntil rather than await. If no answer comes, it returns a default
    // ModelVerificationResult after the failed expectation.
    ModelVerificationResult verify(const QString &sha1, const QString &name)
    {
        std::optional<ModelVerificationResult> result;
        manager->verifyModel(sha1, name, [&](ModelVerificationResult r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(ModelVerificationResult{});
    }
};

TEST_F(ModelDownloadTest, ListedModelsDownloadIntoTheModelsFolderWithTheirDigests)
{
    const QList<ModelInfoModel> models = listModels();
    QStringList names;
    for (const ModelInfoModel &model : models)
        names.append(model.name.value_or(QString()));
    EXPECT_EQ(names, (QStringList{"yolov8n-face-320-fp16.onnx", "recognition-fp16.onnx", "silero_vad.onnx"}));

    for (const ModelInfoModel &model : models) {
        ASSERT_TRUE(model.sha1 && model.size);
        // Before the download the file is neither found nor valid.
        EXPECT_EQ(verify(*model.sha1, *model.name), (ModelVerificationResult{false, false}));
        const auto result = download(model);
        ASSERT_TRUE(result.isRight()) << result.left().toStdString();
        const QString path = modelsDir + QLatin1Char('/') + *model.name;
        // Size and SHA-1 are both checked on disk, against the values the listing gave.
        EXPECT_EQ(QFileInfo(path).size(), *model.size);
        EXPECT_EQ(sha1Of(path), *model.sha1);
        // The digest is compared without regard to case.
        EXPECT_EQ(verify(model.sha1->toUpper(), *model.name), (ModelVerificationResult{true, true}));
        // Each download leaves a task record marked success at progress 1.0, pointing at the final
        // path.
        const auto task = taskNamed(*model.name);
        ASSERT_TRUE(task);
        EXPECT_EQ(task->status, ItemStorageTaskStatus::success);
        EXPECT_EQ(task->progress, 1.0);
        EXPECT_EQ(task->downloadPath, path);
    }
    // Nothing but the three models: no temporary file stays behind.
    EXPECT_EQ(filesIn(modelsDir),
              (QStringList{"recognition-fp16.onnx", "silero_vad.onnx", "yolov8n-face-320-fp16.onnx"}));

    // The model download asks for a byte stream in English.
    for (const QJsonValue entry : service.requests()) {
        // Only the request for one model is checked for its headers.
        if (entry["path"].toString() != "/storage/models/silero_vad.onnx")
            continue;
        EXPECT_EQ(ExamService::headerValues(entry.toObject(), "accept"), QStringList{"application/octet-stream"});
        EXPECT_EQ(ExamService::headerValues(entry.toObject(), "x-lang"), QStringList{"en"});
    }

    // A present file with the wrong content is found, but invalid.
    QFile damaged(modelsDir + "/silero_vad.onnx");
    ASSERT_TRUE(damaged.open(QIODevice::Append));
    damaged.write("x");
    damaged.close();
    // Appending a single byte changes the digest. The file still counts as found, but it is no
    // longer valid.
    EXPECT_EQ(verify(*models[2].sha1, "silero_vad.onnx"), (ModelVerificationResult{true, false}));
    std::optional<Result<QString>> found;
    // getModelFromFileIfExists still returns the damaged file's path, because it checks only that
    // the file is there.
    storage->getModelFromFileIfExists("silero_vad.onnx", [&](const Result<QString> &r) { found = r; });
    EXPECT_EQ(await(found), success(modelsDir + "/silero_vad.onnx"));
}

TEST_F(ModelDownloadTest, AWrongDigestLeavesNoFileAndSaysWhatWasExpected)
{
    // The listed digest does not match the generated content and is in mixed case, so the download
    // is sure to fail verification.
    const QJsonArray served = service.setModels(
        QJsonArray{QJsonObject{{"name", "face.onnx"},
                               {"size", 70000},
                               {"seed", "face"},
                               {"sha1", "ABCDEF0123456789abcdef0123456789abcdef01"}}});
    ASSERT_EQ(served.size(), 1);
    // An older file of that name was invalid anyway and goes as well.
    QFile older(modelsDir + "/face.onnx");
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("old");
    older.close();

    const auto models = listModels();
    ASSERT_EQ(models.size(), 1);
    const auto result = download(models[0]);
    ASSERT_TRUE(result.isLeft());
    // The error quotes the expected digest exactly as listed, case kept, followed by the computed
    // digest.
    EXPECT_TRUE(
        result.left().startsWith("SHA1 verification failed. Expected: ABCDEF0123456789abcdef0123456789abcdef01, Got: "))
        << result.left().toStdString();
    // The computed digest is the last 40 characters and is lowercase hex.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{40}$").match(result.left().right(40)).hasMatch());
    // Both the failed download and the older file of the same name are gone.
    EXPECT_TRUE(filesIn(modelsDir).isEmpty()) << filesIn(modelsDir).join(", ").toStdString();
}

TEST_F(ModelDownloadTest, AModelWithAnUnsafeNameIsRefusedWithoutWritingAnything)
{
    // The models folder's parent is listed before and after, to show that no name escaped the
    // folder.
    const QString parent = QFileInfo(modelsDir).absolutePath();
    const QStringList parentBefore = filesIn(parent);
    struct Case
    {
        ModelInfoModel model;
        const char *textStart;
    };
    const QString sha = "0123456789abcdef0123456789abcdef01234567";
    // Traversal with "../" and "..\\", a subfolder, and a bare ".." each get the model-name error.
    // An empty name and a missing name get the missing-file-name error instead.
    const Case cases[] = {
        {{QString("../evil.onnx"), sha, 10, {}}, "Download failed: the model name"},
        {{QString("sub/evil.onnx"), sha, 10, {}}, "Download failed: the model name"},
        {{QString(".."), sha, 10, {}}, "Download failed: the model name"},
        {{QString("..\\evil.onnx"), sha, 10, {}}, "Download failed: the model name"},
        {{QString(""), sha, 10, {}}, "Download failed: the service listed a model without a file name"},
        {{std::nullopt, sha, 10, {}}, "Download failed: the service listed a model without a file name"},
    };
    for (const Case &c : cases) {
        const auto result = download(c.model);
        ASSERT_TRUE(result.isLeft());
        EXPECT_TRUE(result.left().startsWith(QLatin1String(c.textStart))) << result.left().toStdString();
    }
    // A refused name never reaches the service.
    EXPECT_EQ(service.requestsTo("/storage/models/").size(), 0);
    EXPECT_TRUE(filesIn(modelsDir).isEmpty());
    EXPECT_EQ(filesIn(parent), parentBefore);
    // Checking such a name never touches a path either.
    EXPECT_EQ(verify(sha, "../evil.onnx"), (ModelVerificationResult{false, false}));
}

// Listed without a digest, a model can never be verified: it is downloaded,
// found wrong and removed again, each time it is asked for.
TEST_F(ModelDownloadTest, AModelListedWithoutADigestIsFetchedThenRemovedAsExpectingNull)
{
    generatedModels({{"plain.onnx", 20000}});
    QList<ModelInfoModel> models = listModels();
    ASSERT_EQ(models.size(), 1);
    ASSERT_TRUE(models[0].sha1);
    const QString digest = *models[0].sha1;
    // The digest is dropped only from the local copy, so the service still serves content whose
    // real digest is known.
    models[0].sha1.reset();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const auto result = download(models[0]);
        ASSERT_TRUE(result.isLeft());
        // With no digest, the message reads "Expected: null", and the real digest follows.
        EXPECT_EQ(result.left(), "SHA1 verification failed. Expected: null, Got: " + digest);
        EXPECT_TRUE(filesIn(modelsDir).isEmpty()) << filesIn(modelsDir).join(", ").toStdString();
        // The request count grows by one on each attempt, so nothing is remembered between
        // attempts.
        EXPECT_EQ(service.requestsTo("/storage/models/plain.onnx").size(), attempt);
    }
    EXPECT_EQ(verify(QString(), "plain.onnx"), (ModelVerificationResult{false, false}));
}

TEST_F(ModelDownloadTest, ADownloadWithoutLengthReportsMebibytesAndCompletes)
{
    generatedModels({{"big.onnx", 3 * 1024 * 1024 + 100}});
    // The file is served in 64 KiB chunks with chunked transfer, so the download has no total
    // length to divide by.
    service.addScenario({{"method", "GET"},
                         {"path", "/storage/models/big.onnx"},
                         {"stream", QJsonObject{{"chunked", true}, {"chunkSize", 65536}}}});
    const auto models = listModels();
    ASSERT_EQ(models.size(), 1);
    QList<double> seen;
    // The listener runs on every storage state change and records progress only while the task is
    // loading.
    auto spy = env->container.listen(storageServiceProvider, [&] {
        if (const auto task = taskNamed("big.onnx"); task && task->status == ItemStorageTaskStatus::loading)
            seen.append(task->progress);
    });
    const auto result = download(models[0]);
    ASSERT_TRUE(result.isRight()) << result.left().toStdString();
    ASSERT_FALSE(seen.isEmpty());
    // Without a length the progress counts mebibytes, so it passes 1.0.
    EXPECT_GT(*std::max_element(seen.cbegin(), seen.cend()), 2.9);
    // A total of 0 is how the task records the missing length.
    EXPECT_EQ(taskNamed("big.onnx")->totalBytes, 0);
    EXPECT_EQ(taskNamed("big.onnx")->status, ItemStorageTaskStatus::success);
    EXPECT_EQ(sha1Of(modelsDir + "/big.onnx"), *models[0].sha1);
}

TEST_F(ModelDownloadTest, CancellingMidwayLeavesNoFileAndFailsTheTaskAsCancelled)
{
    generatedModels({{"slow.onnx", 1024 * 1024}});
    // 1 MiB in 16 KiB chunks at 40 ms apart is 64 chunks, about 2.5 s, which leaves time to cancel
    // partway.
    service.addScenario({{"method", "GET"},
                         {"path", "/storage/models/slow.onnx"},
                         {"stream", QJsonObject{{"chunkSize", 16384}, {"chunkDelayMs", 40}}}});
    const auto models = listModels();
    std::optional<Result<bool>> result;
    manager->downloadAndVerifyModelWithStreaming(models[0], [&](const Result<bool> &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] {
        const auto task = taskNamed("slow.onnx");
        return task && task->progress > 0.05;
    }));
    const auto running = taskNamed("slow.onnx");
    EXPECT_LT(running->progress, 1.0);
    // The task is cancelled through its own token, as a user would cancel it.
    running->cancelToken->cancel();
    EXPECT_EQ(await(result), failure<bool>("Download cancelled"));
    // A model download that was cancelled ends as a failure with that text.
    const auto task = taskNamed("slow.onnx");
    EXPECT_EQ(task->status, ItemStorageTaskStatus::error);
    EXPECT_EQ(task->errorMessage, QString("Download cancelled"));
    // A cancelled model download is listed among the failed tasks, not the cancelled ones, and it
    // is no longer active.
    EXPECT_EQ(storage->state().failedTaskIds, QStringList{task->uuid});
    EXPECT_TRUE(storage->state().cancelledTaskIds.isEmpty());
    EXPECT_FALSE(storage->state().activeTaskIds.contains(task->uuid));
    EXPECT_FALSE(storage->state().hasActiveTasks());
    // Late chunks change nothing: no file, not even a temporary one.
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(filesIn(modelsDir).isEmpty()) << filesIn(modelsDir).join(", ").toStdString();
}

TEST_F(ModelDownloadTest, ASecondDownloadOfTheSameNameJoinsTheFirst)
{
    generatedModels({{"shared.onnx", 512 * 1024}});
    // 512 KiB in 64 KiB chunks 20 ms apart keeps the first download running while the second call
    // is made.
    service.addScenario({{"method", "GET"},
                         {"path", "/storage/models/shared.onnx"},
                         {"stream", QJsonObject{{"chunkSize", 65536}, {"chunkDelayMs", 20}}}});
    const auto models = listModels();
    std::optional<Result<bool>> first;
    std::optional<Result<bool>> second;
    manager->downloadAndVerifyModelWithStreaming(models[0], [&](const Result<bool> &r) { first = r; });
    manager->downloadAndVerifyModelWithStreaming(models[0], [&](const Result<bool> &r) { second = r; });
    EXPECT_EQ(await(first), success(true));
    EXPECT_EQ(await(second), success(true));
    // A single request and a single task show that the second call joined the first instead of
    // starting its own.
    EXPECT_EQ(service.requestsTo("/storage/models/shared.onnx").size(), 1);
    EXPECT_EQ(storage->state().taskStates.size(), 1);
    EXPECT_EQ(sha1Of(modelsDir + "/shared.onnx"), *models[0].sha1);
}

TEST_F(ModelDownloadTest, AServerErrorFailsWithTheTextAndKeepsAnOlderFile)
{
    QFile older(modelsDir + "/gone.onnx");
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    // The service was given no model called gone.onnx, so this download fails at the service.
    const auto result = download({QString("gone.onnx"), QString("0123456789abcdef0123456789abcdef01234567"), 5, {}});
    ASSERT_TRUE(result.isLeft());
    EXPECT_TRUE(result.left().startsWith("Download failed: ")) << result.left().toStdString();
    // Unlike a digest failure, a server error leaves the older file of the same name in place.
    EXPECT_EQ(filesIn(modelsDir), QStringList{"gone.onnx"});
    EXPECT_EQ(taskNamed("gone.onnx")->status, ItemStorageTaskStatus::error);
    // The task's error message is the same text that the callback returned.
    EXPECT_EQ(taskNamed("gone.onnx")->errorMessage, result.left());
}

TEST(Sha1StreamTest, DigestsMatchTheStandardVectorsWhateverTheChunks)
{
    const QList<QPair<QByteArray, QString>> vectors = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {QByteArray(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // One Sha1Stream is reused for every vector, which relies on hexResult starting the stream
    // again.
    Sha1Stream hash;
    for (const auto &[data, digest] : vectors) {
        hash.addData(data);
        EXPECT_EQ(hash.hexResult(), digest);
        // In uneven pieces, after a result: the stream starts again.
        for (qsizetype at = 0; at < data.size(); at += 7777)
            hash.addData(QByteArrayView(data).sliced(at, std::min<qsizetype>(7777, data.size() - at)));
        EXPECT_EQ(hash.hexResult(), digest);
    }
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(vectors.last().first);
    file.close();
    EXPECT_EQ(Sha1Stream::ofFile(file.fileName()), vectors.last().second);
    // A file that cannot be opened gives an empty string, not a digest.
    EXPECT_EQ(Sha1Stream::ofFile(file.fileName() + ".missing"), QString());
}

TEST(ModelInfoModelTest, ReadsAndWritesOnlyTheFieldsThatAreSet)
{
    // A size of 12.9 is read as 12, and the missing description becomes nullopt.
    const auto read = ModelInfoModel::fromJson(
        QJsonDocument::fromJson(R"({"name":"a.onnx","sha1":"ab","size":12.9})").object());
    ASSERT_TRUE(read.isRight());
    EXPECT_EQ(read.right(), (ModelInfoModel{QString("a.onnx"), QString("ab"), 12, std::nullopt}));
    // toJson writes only the fields that are set, so no description key appears. toString prints
    // the missing description as null.
    EXPECT_EQ(read.right().toJson().toJsonValue().toObject(),
              (QJsonObject{{"name", "a.onnx"}, {"sha1", "ab"}, {"size", 12}}));
    EXPECT_EQ(read.right().toString(), "ModelInfoModel(name: a.onnx, sha1: ab, size: 12, description: null)");
    // Field order, not Qt's sorted order.
    const auto full = ModelInfoModel::fromJson(
        QJsonDocument::fromJson(R"({"size":3,"sha1":"cd","name":"b.onnx","description":"d"})").object());
    // The output follows the fields' declared order, whatever order the input had.
    EXPECT_EQ(full.right().toJson().toJson(), R"({"name":"b.onnx","sha1":"cd","size":3,"description":"d"})");
    // A size that is not a number makes the whole read fail.
    EXPECT_TRUE(ModelInfoModel::fromJson(QJsonDocument::fromJson(R"({"size":"big"})").object()).isLeft());
}

} // namespace
