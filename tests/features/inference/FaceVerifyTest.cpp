/*
 * Tests how FaceVerifyProvider loads and releases the face detection and recognition models on a
 * real ONNX Runtime engine. SetUp downloads the two served models into a temporary directory
 * through the storage service. It then builds the provider with a runtime factory that wraps each
 * engine in a RecordingRuntime, and a locator that resolves model names in that directory and can
 * hold its answers back. The recording wrappers write every create and release into a shared
 * Ledger and count live sessions, so tests can assert the order of releases and find sessions
 * dropped unreleased. The cases cover a normal load, a second init, a release during loading, and
 * missing or damaged files.
 */
#include "TestContainer.h"
#include "Wait.h"

#include "features/inference/engine/OnnxRuntimeEngine.h"
#include "features/inference/face/FaceVerifyProvider.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/StorageService.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// What happens to the runtime and its sessions, in order.
struct Ledger
{
    // Event lines in the order they happened, written by the runtime factory and both recording
    // wrappers.
    QStringList events;
    // Goes up when a RecordingSession is built and down only on its first release, so zero means
    // every wrapped session was released.
    int liveSessions = 0;
};

// Forwards run to the real session and tags each session with a number for the ledger.
class RecordingSession : public InferenceSession
{
public:
    RecordingSession(std::shared_ptr<InferenceSession> inner, std::shared_ptr<Ledger> ledger, int number)
        : _inner(std::move(inner))
        , _ledger(std::move(ledger))
        , _number(number)
    {
        ++_ledger->liveSessions;
    }
    ~RecordingSession() override
    {
        // A session dropped without a release is a leak the ledger shows.
        if (!_inner->isReleased())
            _ledger->events << u"session %1 dropped unreleased"_s.arg(_number);
    }
    Result<std::vector<InferenceTensor>> run(const std::vector<InferenceTensor> &inputs,
                                             const std::vector<std::string> &names) override
    {
        return _inner->run(inputs, names);
    }
    void release() override
    {
        // This early return makes release idempotent: a repeat release neither decrements
        // liveSessions nor logs anything, which the double-release check relies on.
        if (_inner->isReleased())
            return;
        _inner->release();
        --_ledger->liveSessions;
        _ledger->events << u"session %1 released"_s.arg(_number);
    }
    bool isReleased() const override { return _inner->isReleased(); }

private:
    std::shared_ptr<InferenceSession> _inner;
    std::shared_ptr<Ledger> _ledger;
    int _number;
};

// Wraps a real runtime, numbering the sessions it creates and keeping the settings of the last
// request for the tests.
class RecordingRuntime : public InferenceRuntime
{
public:
    RecordingRuntime(std::shared_ptr<InferenceRuntime> inner, std::shared_ptr<Ledger> ledger, int number)
        : _inner(std::move(inner))
        , _ledger(std::move(ledger))
        , _number(number)
    {
    }
    Result<std::shared_ptr<InferenceSession>> createSession(QByteArrayView model,
                                                            const SessionSettings &settings) override
    {
        using Made = std::shared_ptr<InferenceSession>;
        // The settings are stored before the inner call, so a failed creation still updates
        // lastSettings.
        lastSettings = settings;
        auto made = _inner->createSession(model, settings);
        // On failure the inner error is returned unchanged; no number is used and no event is
        // logged.
        if (made.isLeft())
            return made;
        // The counter is static and shared by all runtimes. If each init makes two sessions, a
        // second init in the same test creates sessions 3 and 4.
        const int number = ++sessionCount();
        _ledger->events << u"session %1 of runtime %2 created"_s.arg(number).arg(_number);
        return success<Made>(std::make_shared<RecordingSession>(made.right(), _ledger, number));
    }
    void release() override
    {
        _inner->release();
        _ledger->events << u"runtime %1 released"_s.arg(_number);
    }
    // A function-local static gives one counter for every instance; SetUp resets it.
    static int &sessionCount()
    {
        static int count = 0;
        return count;
    }
    // This value is shared by all instances and is not reset between tests.
    static inline SessionSettings lastSettings;

private:
    std::shared_ptr<InferenceRuntime> _inner;
    std::shared_ptr<Ledger> _ledger;
    int _number;
};

class FaceVerifyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        ASSERT_TRUE(models.isValid());
        // The reset makes each test's sessions start at 1, matching the expected "session 1
        // released".
        RecordingRuntime::sessionCount() = 0;
        downloadServedModels();
        provider = std::make_unique<FaceVerifyProvider>(
            [this]() -> Result<std::shared_ptr<InferenceRuntime>> {
                auto made = OnnxRuntimeEngine::create();
                if (made.isLeft())
                    return made;
                // Counts runtimes per fixture, so the runtime made by a second init logs as
                // runtime 2.
                const int number = ++runtimes;
                ledger->events << u"runtime %1 created"_s.arg(number);
                return success<std::shared_ptr<InferenceRuntime>>(
                    std::make_shared<RecordingRuntime>(made.right(), ledger, number));
            },
            [this](const QString &name, const std::function<void(const Result<QString> &)> &done) {
                // With holdLocator set, the lookup is queued in held instead of answered, so a
                // test can act while loading waits for a model path. The queued call captures
                // this, so it must run while the fixture is alive.
                if (holdLocator)
                    return held.append([this, name, done] { locate(name, done); });
                locate(name, done);
            });
    }

    // The face models as the local exam service serves them, downloaded and
    // verified by the storage service as the first run does.
    void downloadServedModels()
    {
        TestContainer env(service);
        ProviderSubscription handle = env.container.watch(storageServiceProvider);
        auto *storage = handle.get<StorageService>();
        std::optional<Result<ModelListing>> listing;
        // The callback fills listing, and waitUntil polls until it does.
        storage->getAvailableModels([&listing](const Result<ModelListing> &r) { listing = r; });
        ASSERT_TRUE(waitUntil([&] { return listing.has_value(); }));
        ASSERT_TRUE(listing->isRight());
        int wanted = 0;
        for (const ModelInfoModel &model : listing->right().models) {
            const QString name = model.name.value_or(QString());
            // Only the two face models are downloaded; any other served model is skipped.
            if (name != FaceVerifyProvider::detectionModel && name != FaceVerifyProvider::recognitionModel)
                continue;
            std::optional<Result<DownloadedModel>> done;
            // The sha1 and size are passed so the storage service verifies the download.
            storage->downloadModel(models.path(), name, model.sha1, model.size,
                                   [&done](const Result<DownloadedModel> &r) { done = r; });
            ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
            ASSERT_TRUE(done->isRight()) << done->left().toStdString();
            ++wanted;
        }
        // Exactly two means the service served both face models.
        ASSERT_EQ(wanted, 2);
    }

    // Answers with the model's path in the temporary directory, or with a failure whose text the
    // missing-file cases look for.
    void locate(const QString &name, const std::function<void(const Result<QString> &)> &done) const
    {
        const QString path = models.filePath(name);
        done(QFile::exists(path) ? success(path) : failure<QString>(u"FilePickerException: Model file not found"_s));
    }

    // Turns the asynchronous init into a result. If no answer arrives in time, the failed wait is
    // recorded and a Left is returned.
    Result<Unit> init()
    {
        std::optional<Result<Unit>> result;
        provider->init([&result](const Result<Unit> &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(failure<Unit>(u"no answer"_s));
    }

    // Truncate means the file ends up holding exactly bytes, whatever it held before.
    void replaceFile(const QString &name, const QByteArray &bytes) const
    {
        QFile file(models.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // True only when detection and recognition are loaded and none of the other model sessions
    // are.
    static bool onlyDetectionAndRecognition(const FaceVerifyState &s)
    {
        return s.faceDetectionSession && s.faceRecognitionSession && !s.gazeDetectionSession && !s.faceLivenessSession
               && !s.imageNetSession && !s.objectDetectionSession && !s.clipS0Session;
    }

    ExamService service;
    QTemporaryDir models;
    // Shared because the wrappers hold it too, so the ledger outlives any wrapper still alive.
    std::shared_ptr<Ledger> ledger = std::make_shared<Ledger>();
    int runtimes = 0;
    bool holdLocator = false;
    QList<std::function<void()>> held;
    // Held by unique_ptr so a test can destroy the provider with reset and check what that
    // releases.
    std::unique_ptr<FaceVerifyProvider> provider;
};

} // namespace

TEST_F(FaceVerifyTest, ServedModelsLoadAndReleaseInOrder)
{
    ASSERT_TRUE(init().isRight());
    EXPECT_TRUE(onlyDetectionAndRecognition(provider->state()));
    EXPECT_TRUE(provider->hasRuntime());
    // The sessions must be asked for one intra-op thread per ideal thread, with all optimisations
    // enabled.
    EXPECT_EQ(RecordingRuntime::lastSettings.intraOpThreads, QThread::idealThreadCount());
    EXPECT_TRUE(RecordingRuntime::lastSettings.allOptimisations);

    // The sessions work: the recognition model gives a 512-wide embedding.
    auto embedding = provider->state().faceRecognitionSession->run(
        {InferenceTensor::ofFloats("input.1", {1, 3, 112, 112}, std::vector<float>(std::size_t{3} * 112 * 112, 0.5F))},
        {"embedding"});
    // A 1x3x112x112 input needs 3 * 112 * 112 = 37632 floats.
    ASSERT_TRUE(embedding.isRight()) << embedding.left().toStdString();
    // The first output is the requested "embedding" tensor.
    EXPECT_EQ(embedding.right().front().floats.size(), 512U);

    // Cleared so that only the release events are compared.
    ledger->events.clear();
    provider->release();
    // Both sessions are released in creation order, before their runtime.
    EXPECT_EQ(ledger->events, (QStringList{u"session 1 released"_s, u"session 2 released"_s, u"runtime 1 released"_s}));
    EXPECT_TRUE(provider->state().isEmpty());
    EXPECT_FALSE(provider->hasRuntime());
    EXPECT_EQ(ledger->liveSessions, 0);

    // A second release, and the disposal after it, release nothing more.
    ledger->events.clear();
    provider->release();
    provider->onDispose();
    EXPECT_TRUE(ledger->events.isEmpty());
}

TEST_F(FaceVerifyTest, ASecondInitReleasesTheEarlierSessionsFirst)
{
    ASSERT_TRUE(init().isRight());
    const FaceVerifyState first = provider->state();
    ledger->events.clear();
    ASSERT_TRUE(init().isRight());
    // The first four events show the old sessions and runtime released before the new runtime is
    // made.
    EXPECT_EQ(ledger->events.mid(0, 4), (QStringList{u"session 1 released"_s, u"session 2 released"_s,
                                                     u"runtime 1 released"_s, u"runtime 2 created"_s}));
    EXPECT_TRUE(first.faceDetectionSession->isReleased());
    EXPECT_NE(provider->state(), first);
    // Two live sessions means only the new pair is still open.
    EXPECT_EQ(ledger->liveSessions, 2);
    provider.reset();
    // Destroying the provider must release its remaining sessions, not just drop them.
    EXPECT_EQ(ledger->liveSessions, 0);
    EXPECT_FALSE(ledger->events.join(u'\n').contains(u"unreleased"_s));
}

TEST_F(FaceVerifyTest, AReleaseDuringTheLoadLeavesNothingLoaded)
{
    holdLocator = true;
    std::optional<Result<Unit>> result;
    provider->init([&result](const Result<Unit> &r) { result = r; });
    // One held lookup means loading is stopped, waiting for the first model path.
    ASSERT_EQ(held.size(), 1);
    provider->release();
    // std::exchange empties held before the answers run, so any lookup they trigger shows up as a
    // new entry.
    for (const auto &answer : std::exchange(held, {}))
        answer();
    // Waits until init answers or until loading asks for another model.
    ASSERT_TRUE(waitUntil([&] { return result.has_value() || !held.isEmpty(); }));
    // Requires that init answered, so loading did not go on to a further model after the release.
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isLeft());
    EXPECT_TRUE(provider->state().isEmpty());
    EXPECT_FALSE(provider->hasRuntime());
    EXPECT_EQ(ledger->liveSessions, 0);
}

TEST_F(FaceVerifyTest, MissingOrCorruptFilesFailCleanly)
{
    struct Case
    {
        const char *what;
        QString file;
        std::optional<QByteArray> bytes; // none: the file is removed
        // A failure in the recognition model leaves the detection session loaded.
        bool detectionLoaded;
        // Text the error message must contain.
        QString errorPart;
    };
    const Case cases[] = {
        {"no detection model", FaceVerifyProvider::detectionModel, std::nullopt, false, u"Model file not found"_s},
        {"no recognition model", FaceVerifyProvider::recognitionModel, std::nullopt, true, u"Model file not found"_s},
        {"corrupt detection model", FaceVerifyProvider::detectionModel, QByteArray(2048, '\x5a'), false, {}},
        {"truncated recognition model", FaceVerifyProvider::recognitionModel, QByteArray("\x08\x08\x12"), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Downloading again undoes the previous case's damage before this case applies its own.
        downloadServedModels();
        if (c.bytes)
            replaceFile(c.file, *c.bytes);
        else
            QFile::remove(models.filePath(c.file));
        const Result<Unit> result = init();
        ASSERT_TRUE(result.isLeft());
        EXPECT_TRUE(result.left().contains(c.errorPart)) << result.left().toStdString();
        EXPECT_EQ(provider->state().hasFaceDetection(), c.detectionLoaded);
        EXPECT_FALSE(provider->state().hasFaceRecognition());
        // Releases between cases so the next init starts from nothing.
        provider->release();
        EXPECT_EQ(ledger->liveSessions, 0);
    }
}
