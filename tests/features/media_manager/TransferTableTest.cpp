/*
 * Drives the storage service's transfer table end to end against the local exam service. Files
 * picked through a fake picker become upload tasks, and uploads and downloads run through the
 * service. Each test checks the task states, the answers the callbacks receive and the requests
 * the service logged. The fixture adds a temporary folder for picked files and slow model
 * downloads, whose answers land in a shared list. The tests cover duplicate picks and upload
 * bodies, the cap on concurrent transfers, disposal, removal, server errors, cancels at each
 * upload stage and the rebuild of the service when its HTTP client changes.
 */
#include "StorageFixture.h"
#include "TestSupport.h"

#include "core/helpers/FilePicker.h"
#include "shared/http/HttpProviders.h"

#include <QTemporaryDir>

using namespace exam;
using namespace exam::testing;

namespace {

// The system picker stands in for a user who picks these files.
class PickingUser : public FilePicker
{
public:
    explicit PickingUser(QStringList paths)
        : _paths(std::move(paths))
    {
    }
    // Answers at once, inside the call, with every path it was given; this picker never fails or
    // cancels.
    void pickImages(Done done) override { done(success(_paths)); }

private:
    QStringList _paths;
};

class TransferTableTest : public StorageFixture
{
protected:
    // Writes inside the temporary folder and creates parent folders first. An existing file with
    // the same name is truncated and overwritten, which the cancel test relies on between its
    // cases.
    QString writeFile(const QString &relative, const QByteArray &bytes)
    {
        QString path = files.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::optional<QString> pick(const QStringList &paths)
    {
        PickingUser user(paths);
        // The outer optional says whether the callback ran; the inner one holds the new task's id
        // or none. A timeout yields none.
        std::optional<std::optional<QString>> id;
        storage->pickFiles(user, [&](const std::optional<QString> &r) { id = r; });
        EXPECT_TRUE(waitUntil([&] { return id.has_value(); }));
        return id.value_or(std::nullopt);
    }

    // Starts slow model downloads that stay loading until cancelled.
    void startSlowDownloads(const QStringList &names)
    {
        auto &results = running;
        QList<QPair<QString, int>> models;
        for (const QString &name : names) {
            // 4 MiB served in 16384-byte chunks every 200 ms makes 256 chunks, about 51 s of
            // delays. That keeps each download loading for the whole test unless it is cancelled.
            models.append({name, 4 * 1024 * 1024});
            service.addScenario({{"method", "GET"},
                                 {"path", "/storage/models/" + name},
                                 {"stream", QJsonObject{{"chunkSize", 16384}, {"chunkDelayMs", 200}}}});
        }
        generatedModels(models);
        // The list is sized before any download starts, because each callback writes its own slot
        // by index through a reference to this member.
        results.resize(names.size());
        for (int i = 0; i < names.size(); ++i)
            storage->downloadModel(modelsDir, names[i], std::nullopt, std::nullopt,
                                   [&results, i](const Result<DownloadedModel> &r) { results[i] = r; });
    }

    QTemporaryDir files;
    // Answers of slow downloads; they arrive as late as the fixture's end.
    QList<std::optional<Result<DownloadedModel>>> running;
};

TEST_F(TransferTableTest, UploadSendsOneFilesPartPerFileThenThePropertyTypeAndTheFilesComeBack)
{
    const QByteArray png("\x89PNG\r\n\x1a\n-not-really-an-image", 28);
    const QString a = writeFile("a.png", png);
    const QString b = writeFile("dir/b \"quoted\".jpg", QByteArray(70000, 'b'));
    const QString copy = writeFile("other/a.png", png);                // same name and size: dropped
    const QString sameName = writeFile("third/a.png", png + "longer"); // other size: kept

    const auto id = pick({a, b, copy, sameName});
    ASSERT_TRUE(id);
    auto task = storage->state().getTask(*id);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->storageMode, StorageMode::upload);
    EXPECT_EQ(task->status, ItemStorageTaskStatus::initial);
    // Four paths give three files. The copy has the same name and size as a.png and is dropped.
    // The third has the same name but six more bytes, so it is kept and comes last.
    ASSERT_EQ(task->localFiles.size(), 3);
    EXPECT_EQ(task->localFiles[2].path, sameName);

    storage->removeLocalFileFromTask("a.png", *id); // both "a.png" go
    ASSERT_EQ(storage->state().getTask(*id)->localFiles.size(), 1);
    const auto again = pick({a, b});
    ASSERT_TRUE(again);

    std::optional<Result<QList<AttachmentModel>>> uploaded;
    storage->uploadFiles(*again, [&](auto r) { uploaded = r; });
    EXPECT_EQ(storage->state().getTask(*again)->status, ItemStorageTaskStatus::loading);
    // Running already: not started a second time.
    std::optional<Result<QList<AttachmentModel>>> second;
    storage->uploadFiles(*again, [&](auto r) { second = r; });
    // The refusal answers synchronously, before any waiting.
    ASSERT_TRUE(second && second->isLeft());
    EXPECT_EQ(second->left(), "Upload already running");

    // The task shows as loading for a moment before its bytes move.
    EXPECT_FALSE(uploaded.has_value());
    env->advance(StorageService::uploadPauseMs);
    const auto result = await(uploaded);
    ASSERT_TRUE(result.isRight()) << result.left().toStdString();
    ASSERT_EQ(result.right().size(), 2);
    EXPECT_EQ(result.right()[0].originalName, "a.png");
    EXPECT_EQ(result.right()[0].mimetype, MimeType::IMAGE);
    EXPECT_EQ(result.right()[1].size, 70000);
    task = storage->state().getTask(*again);
    EXPECT_EQ(task->status, ItemStorageTaskStatus::success);
    EXPECT_EQ(task->progress, 1.0);
    EXPECT_TRUE(storage->state().completedTaskIds.contains(*again));

    // The multipart body as the service received it.
    QJsonArray parts;
    // If several requests reach this path, only the parts of the last one are kept.
    for (const QJsonValue entry : service.requests())
        if (entry["path"].toString() == "/storage/add-attachments")
            parts = entry["multipart"].toArray();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toObject()["name"].toString(), "files");
    EXPECT_EQ(parts[0].toObject()["filename"].toString(), "a.png");
    EXPECT_TRUE(parts[0].toObject()["contentType"].isNull());
    EXPECT_EQ(parts[1].toObject()["name"].toString(), "files");
    // The quotes in the file name arrive percent-encoded as %22 in the part's filename.
    EXPECT_EQ(parts[1].toObject()["filename"].toString(), "b %22quoted%22.jpg");
    EXPECT_EQ(parts[1].toObject()["size"].toInt(), 70000);
    EXPECT_EQ(parts[2].toObject()["name"].toString(), "propertyType");
    EXPECT_TRUE(parts[2].toObject()["filename"].isNull());
    EXPECT_EQ(parts[2].toObject()["value"].toString(), "default");

    // What was stored downloads again, byte for byte.
    std::optional<Result<QByteArray>> bytes;
    storage->downloadFile(*result.right()[0].id, [&](const Result<QByteArray> &r) { bytes = r; });
    EXPECT_EQ(await(bytes), success(png));
    // downloadFile adds a task of its own, read here as the last task in the table.
    const auto download = storage->state().tasks().last();
    EXPECT_EQ(download.fileId, *result.right()[0].id);
    EXPECT_EQ(download.receivedBytes, png.size());
    EXPECT_EQ(download.status, ItemStorageTaskStatus::success);
}

TEST_F(TransferTableTest, AtMostThreeTransfersRunAcrossUploadsAndDownloads)
{
    // A picked upload stays in initial status; it does not count as active and takes no slot.
    const auto upload = pick({writeFile("a.png", "a")});
    ASSERT_TRUE(upload);
    EXPECT_FALSE(storage->state().hasActiveTasks()) << "an upload not started is not active";
    startSlowDownloads({"one.onnx", "two.onnx", "three.onnx"});
    // The three slow downloads fill every slot. Here getTasksByStatus with no argument returns the
    // same list as activeTasks.
    ASSERT_EQ(storage->state().getTasksByStatus().size(), 3);
    EXPECT_EQ(storage->state().activeTasks(), storage->state().getTasksByStatus());
    EXPECT_TRUE(storage->state().hasActiveTasks());
    EXPECT_TRUE(storage->state().isMaxConcurrentTasksReached());
    const auto tasksBefore = storage->state().taskStates.size();

    std::optional<Result<QByteArray>> file;
    // Each refused transfer answers inside the call, as the assertion right after it shows, and
    // adds no task to the table.
    storage->downloadFile(1, [&](const Result<QByteArray> &r) { file = r; });
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, failure<QByteArray>("Maximum concurrent tasks reached"));
    std::optional<Result<QList<AttachmentModel>>> sent;
    storage->uploadFiles(*upload, [&](auto r) { sent = r; });
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->left(), "Maximum concurrent tasks reached");
    std::optional<Result<DownloadedModel>> fourth;
    storage->downloadModel(modelsDir, "four.onnx", std::nullopt, std::nullopt, [&](auto r) { fourth = r; });
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->left(), "Maximum concurrent tasks reached");
    EXPECT_EQ(storage->state().taskStates.size(), tasksBefore);
    // The refused upload keeps its initial status and can still be started later.
    EXPECT_EQ(storage->state().getTask(*upload)->status, ItemStorageTaskStatus::initial);

    // Once one ends, the next one is accepted.
    taskNamed("two.onnx")->cancelToken->cancel();
    // Cancelling the token ends the download with a cancelled failure and frees its slot.
    ASSERT_TRUE(waitUntil([&] { return running[1].has_value(); }));
    EXPECT_EQ(running[1]->left(), "Download cancelled");
    sent.reset();
    storage->uploadFiles(*upload, [&](auto r) { sent = r; });
    // Accepted this time: its callback waits for the pause, and the table again holds three
    // running tasks.
    EXPECT_FALSE(sent.has_value());
    EXPECT_EQ(storage->state().getTasksByStatus().size(), 3);
    // Cancelled, then started again: a fresh token, so it runs to the end.
    const CancelTokenPtr firstToken = storage->state().getTask(*upload)->cancelToken;
    firstToken->cancel();
    EXPECT_EQ(await(sent).left(), "Upload cancelled");
    EXPECT_EQ(storage->state().getTask(*upload)->status, ItemStorageTaskStatus::cancelled);
    sent.reset();
    storage->uploadFiles(*upload, [&](auto r) { sent = r; });
    EXPECT_NE(storage->state().getTask(*upload)->cancelToken, firstToken);
    env->advance(StorageService::uploadPauseMs);
    // The restarted upload sends only after the pause, and it succeeds.
    EXPECT_TRUE(await(sent).isRight());
}

TEST_F(TransferTableTest, DisposingTheServiceCancelsWhatRunsAndTheCallersStillHear)
{
    startSlowDownloads({"a.onnx"});
    const auto upload = pick({writeFile("a.png", QByteArray(1000, 'x'))});
    std::optional<Result<QList<AttachmentModel>>> sent;
    storage->uploadFiles(*upload, [&](auto r) { sent = r; });
    // Both transfers must be under way, with bytes already received by the download, before the
    // service is disposed.
    ASSERT_TRUE(waitUntil([&] { return taskNamed("a.onnx")->progress > 0; }));

    exam::testing::MessageCatcher messages;
    // With no subscription left, the container drops the storage provider and disposes the
    // service; the wait below confirms that the provider is gone.
    managerHandle.release();
    storageHandle.release();
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(storageServiceProvider); }));
    EXPECT_TRUE(messages.contains("StorageService Dispose"));
    ASSERT_TRUE(waitUntil([&] { return running[0].has_value() && sent.has_value(); }));
    EXPECT_EQ(running[0]->left(), "Download cancelled");
    EXPECT_EQ(sent->left(), "Upload cancelled");
    // Once events are drained, the cancelled model download has left no file in the models folder.
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(filesIn(modelsDir).isEmpty());

    // A new service starts with an empty table.
    storageHandle = env->container.watch(storageServiceProvider);
    // The fixture's storage pointer still names the disposed service, so the new service is
    // reached through the handle.
    EXPECT_TRUE(storageHandle.get<StorageService>()->state().taskStates.isEmpty());
}

TEST_F(TransferTableTest, RemovingARunningTaskCancelsItAndDropsItsLateReports)
{
    startSlowDownloads({"gone.onnx"});
    ASSERT_TRUE(waitUntil([&] { return taskNamed("gone.onnx")->progress > 0; }));
    const QString id = taskNamed("gone.onnx")->uuid;
    // Removing the task cancels its download. The callback still hears the cancel, but later
    // reports leave no trace in the table or in its id lists.
    storage->removeItem(id);
    ASSERT_TRUE(waitUntil([&] { return running[0].has_value(); }));
    EXPECT_EQ(running[0]->left(), "Download cancelled");
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(storage->state().taskStates.isEmpty());
    EXPECT_TRUE(storage->state().activeTaskIds.isEmpty());
    EXPECT_TRUE(storage->state().cancelledTaskIds.isEmpty());

    // removeTask of an unknown id still publishes a (new, equal) table;
    // removeItem of one publishes nothing.
    int published = 0;
    // Counts every state the storage provider publishes from here on.
    auto spy = env->container.listen(storageServiceProvider, [&] { ++published; });
    storage->removeItem("unknown");
    EXPECT_EQ(published, 0);
    storage->removeTask("unknown");
    EXPECT_EQ(published, 1);
}

TEST_F(TransferTableTest, AMissingStoredFileFailsTheTaskWithTheServersText)
{
    std::optional<Result<QByteArray>> file;
    storage->downloadFile(404, [&](const Result<QByteArray> &r) { file = r; });
    const auto result = await(file);
    ASSERT_TRUE(result.isLeft());
    EXPECT_EQ(result.left(), "The server answered with status 404.");
    // The same text reaches both the callback and the task. It becomes the task's error message,
    // and the task's id is the only failed one.
    const auto task = storage->state().tasks().last();
    EXPECT_EQ(task.status, ItemStorageTaskStatus::error);
    EXPECT_EQ(task.errorMessage, result.left());
    EXPECT_EQ(storage->state().failedTaskIds, QStringList{task.uuid});
    EXPECT_TRUE(storage->state().activeTaskIds.isEmpty());

    std::optional<Result<QString>> model;
    // SetUp emptied the models folder, so the lookup fails with the not-found text.
    storage->getModelFromFileIfExists("silero_vad.onnx", [&](const Result<QString> &r) { model = r; });
    EXPECT_EQ(await(model), failure<QString>("FilePickerException: Model file not found"));
}

} // namespace

TEST_F(TransferTableTest, ACancelAnswersTheUploadOnceWhenever)
{
    // The upload's answer is held back, so that a cancel while sending finds it running.
    service.addScenario({{"method", "POST"}, {"path", "/storage/add-attachments"}, {"delayMs", 60000}});
    // The same upload is cancelled at three moments around the pause and the send, and in every
    // case it must answer exactly once.
    enum class When { DuringThePause, AsThePauseEnds, WhileSending };
    const QList<QPair<When, const char *>> cases{{When::DuringThePause, "during the pause"},
                                                 {When::AsThePauseEnds, "as the pause ends"},
                                                 {When::WhileSending, "while sending"}};
    for (const auto &[when, name] : cases) {
        SCOPED_TRACE(name);
        service.clearLog();
        // Each case writes a.png anew and picks it, which gives a fresh task.
        const auto upload = pick({writeFile("a.png", QByteArray(1000, 'x'))});
        ASSERT_TRUE(upload);
        QList<Result<QList<AttachmentModel>>> answers;
        storage->uploadFiles(*upload, [&](const auto &r) { answers.append(r); });
        const CancelTokenPtr token = storage->state().getTask(*upload)->cancelToken;
        switch (when) {
        case When::DuringThePause:
            // One millisecond short of the pause, the upload is still waiting and has sent
            // nothing.
            env->advance(StorageService::uploadPauseMs - 1);
            break;
        case When::AsThePauseEnds:
            // The request has just been started; nothing else has run yet.
            env->clock->advance(StorageService::uploadPauseMs);
            break;
        case When::WhileSending:
            env->advance(StorageService::uploadPauseMs);
            // Waiting for the logged request places the cancel while the held-back answer is still
            // outstanding.
            ASSERT_TRUE(waitUntil([&] { return !service.requestsTo("/storage/add-attachments").isEmpty(); }));
            break;
        }
        token->cancel();
        ASSERT_TRUE(waitUntil([&] { return !answers.isEmpty(); }));
        // Time moves past another pause after the cancel, so a send that started late would show
        // up below as a second answer.
        env->advance(StorageService::uploadPauseMs);
        ASSERT_TRUE(drainEvents());
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.first().left(), "Upload cancelled");
        EXPECT_EQ(storage->state().getTask(*upload)->status, ItemStorageTaskStatus::cancelled);
        // Removing the task keeps the table from growing across cases.
        storage->removeItem(*upload);
    }
}

// The service depends on the storage repository from its first model
// download on: a new HTTP client (and with it a new repository) then
// rebuilds it with an empty table; before that the table stays.
TEST_F(TransferTableTest, ANewHttpClientRebuildsTheServiceOnceItHasDownloadedAModel)
{
    // The test's own subscription keeps the repository alive; releasing it later shows whether the
    // service holds it too.
    auto repository = env->container.watch(storageRepositoryProvider);
    std::optional<Result<QByteArray>> file;
    storage->downloadFile(11, [&](const Result<QByteArray> &r) { file = r; });
    ASSERT_TRUE(await(file).isRight());
    // Invalidating at this point keeps the same service object and its single download task.
    env->container.invalidate(httpProvider);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(storageHandle.get<StorageService>(), storage);
    EXPECT_EQ(storage->state().taskStates.size(), 1);

    generatedModels({{"small.onnx", 4096}});
    std::optional<Result<DownloadedModel>> model;
    storage->downloadModel(modelsDir, "small.onnx", std::nullopt, std::nullopt, [&](auto r) { model = r; });
    ASSERT_TRUE(await(model).isRight());
    EXPECT_EQ(storage->state().taskStates.size(), 2);
    repository.release();
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(env->container.exists(storageRepositoryProvider)) << "the service holds it now";

    exam::testing::MessageCatcher messages;
    // This time the invalidation disposes the service at once, as the message caught without
    // waiting shows, and the handle yields a new service.
    env->container.invalidate(httpProvider);
    EXPECT_TRUE(messages.contains("StorageService Dispose"));
    storage = storageHandle.get<StorageService>();
    ASSERT_NE(storage, nullptr);
    EXPECT_TRUE(storage->state().taskStates.isEmpty());
    // The new service works on the new client.
    file.reset();
    storage->downloadFile(11, [&](const Result<QByteArray> &r) { file = r; });
    EXPECT_TRUE(await(file).isRight());
}
