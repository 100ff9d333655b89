#include "FakeMicrophone.h"
#include "TestContainer.h"
#include "Wait.h"

#include "features/environment/EnvironmentProviders.h"
#include "features/inference/engine/OnnxRuntimeEngine.h"
#include "features/inference/face/FaceVerifyProvider.h"
#include "features/inference/vad/SileroVadLoader.h"
#include "features/inference/vad/VoiceVadProvider.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/media_manager/domain/StorageService.h"

#include <QDirIterator>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

// Voice detection and the face models, as the session runs them, in a home
// and a temporary folder of their own: ONNX Runtime and what it brings may
// write nothing outside the client's own folders (no device id, no event
// store, no debug log). The program holds this one test: what the runtime
// does when it first starts in a process is what is checked. The microphone
// is played by the test: the sound server's client library keeps folders of
// its own, which are no inference's.

namespace {

// Every file, folder and link below `root`, hidden ones included.
QSet<QString> entriesBelow(const QString &root)
{
    QSet<QString> found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.insert(it.next());
    return found;
}

bool inside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// One second of a voiced, vowel-like sound at 16 kHz, 16-bit: something for
// the model to work on.
QByteArray voicedSecond()
{
    constexpr int rate = 16'000;
    QByteArray pcm(qsizetype(rate) * 2, Qt::Uninitialized);
    for (int n = 0; n < rate; ++n) {
        const double t = double(n) / rate;
        const double v = 0.4 * std::sin(2 * M_PI * 140 * t) + 0.2 * std::sin(2 * M_PI * 700 * t)
                         + 0.1 * std::sin(2 * M_PI * 1220 * t);
        qToLittleEndian(qint16(std::lround(v * 32767 * 0.7)), pcm.data() + 2 * qsizetype(n));
    }
    return pcm;
}

class OwnFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        // CTest gives the test a home, XDG folders and a temporary folder of
        // its own, side by side; anywhere else the scan would read a real
        // home.
        const QString temp = qEnvironmentVariable("TMPDIR");
        ASSERT_FALSE(temp.isEmpty()) << "TMPDIR names the test's own temporary folder";
        ASSERT_TRUE(QDir().mkpath(temp));
        const QString own = QFileInfo(temp).absolutePath();
        for (const char *name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = QDir::cleanPath(qEnvironmentVariable(name));
            ASSERT_EQ(QFileInfo(folder).absolutePath(), own) << name << " is not beside TMPDIR";
            roots << folder;
        }
        roots << QDir::cleanPath(temp);
        for (const QString &root : std::as_const(roots))
            before.unite(entriesBelow(root));

        // The client's own folders, where it keeps what it writes.
        const auto modelsFolder = ModelManagerService::getModelsDirectory();
        ASSERT_TRUE(modelsFolder.isRight());
        allowed = {
            modelsFolder.right(),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
            QSettings().fileName(),
        };
    }

    // What appeared since SetUp outside the allowed folders; the folders
    // made on the way to an allowed one are the client's too.
    QStringList foreignEntries() const
    {
        QStringList foreign;
        for (const QString &root : roots) {
            for (const QString &path : entriesBelow(root)) {
                if (before.contains(path))
                    continue;
                const bool own = std::any_of(allowed.cbegin(), allowed.cend(), [&](const QString &folder) {
                    return inside(path, folder) || (QFileInfo(path).isDir() && inside(folder, path));
                });
                if (!own)
                    foreign << path;
            }
        }
        foreign.sort();
        return foreign;
    }

    // The served models, downloaded and checked by the storage service into
    // the models folder, as the first run does.
    void downloadServedModels(TestContainer &env)
    {
        ProviderSubscription handle = env.container.watch(storageServiceProvider);
        auto *storage = handle.get<StorageService>();
        std::optional<Result<ModelListing>> listing;
        storage->getAvailableModels([&listing](const Result<ModelListing> &r) { listing = r; });
        ASSERT_TRUE(waitUntil([&] { return listing.has_value(); }));
        ASSERT_TRUE(listing->isRight()) << listing->left().toStdString();
        const QString folder = ModelManagerService::getModelsDirectory().right();
        QStringList downloaded;
        for (const ModelInfoModel &model : listing->right().models) {
            const QString name = model.name.value_or(QString());
            std::optional<Result<DownloadedModel>> done;
            storage->downloadModel(folder, name, model.sha1, model.size,
                                   [&done](const Result<DownloadedModel> &r) { done = r; });
            ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
            ASSERT_TRUE(done->isRight()) << done->left().toStdString();
            downloaded << name;
        }
        for (const QString &name :
             {FaceVerifyProvider::detectionModel, FaceVerifyProvider::recognitionModel, u"silero_vad.onnx"_s})
            ASSERT_TRUE(downloaded.contains(name)) << name.toStdString();
    }

    ExamService service;
    QStringList roots;
    QSet<QString> before;
    QStringList allowed;
};

} // namespace

TEST_F(OwnFoldersTest, VoiceDetectionAndTheFaceModelsWriteOnlyInTheClientsFolders)
{
    TestContainer env(service);
    downloadServedModels(env);

    // The face models as the session prepares them, and one embedding.
    {
        ProviderSubscription handle = env.container.watch(faceVerifyProviderProvider);
        auto *faces = dynamic_cast<FaceVerifyProvider *>(handle.get<SessionFaceModels>());
        ASSERT_NE(faces, nullptr);
        std::optional<Result<Unit>> prepared;
        faces->prepareModels([&prepared](const Result<Unit> &r) { prepared = r; });
        ASSERT_TRUE(waitUntil([&] { return prepared.has_value(); }));
        ASSERT_TRUE(prepared->isRight()) << prepared->left().toStdString();
        auto embedding = faces->state().faceRecognitionSession->run(
            {InferenceTensor::ofFloats("input.1", {1, 3, 112, 112},
                                       std::vector<float>(std::size_t{3} * 112 * 112, 0.5F))},
            {"embedding"});
        ASSERT_TRUE(embedding.isRight()) << embedding.left().toStdString();
        faces->releaseModels();
    }

    // Voice detection on the detector the session makes (the model found
    // by the storage service, the runtime beside the program), on a second
    // of sound.
    {
        ProviderSubscription storage = env.container.watch(storageServiceProvider);
        ModelLocator locate = [held = storage.get<StorageService>()](
                                  const QString &name, std::function<void(const Result<QString> &)> done) {
            held->getModelFromFileIfExists(name, [done = std::move(done)](const Result<QString> &path) { done(path); });
        };
        auto *microphone = new FakeMicrophone;
        VoiceVadProvider voice(microphone, voice::sileroDetectorFactory(locate, OnnxRuntimeEngine::factory()), {},
                               env.clock);
        std::optional<Result<Unit>> started;
        voice.startDetector([&started](const Result<Unit> &r) { started = r; });
        ASSERT_TRUE(waitUntil([&] { return started.has_value(); }));
        ASSERT_TRUE(started->isRight()) << started->left().toStdString();
        ASSERT_TRUE(voice.state().vad);
        ASSERT_EQ(microphone->streamsStarted, 1);
        emit microphone->chunkReady(voicedSecond());
        voice.stopDetector([](const Result<Unit> &) {});
    }
    drainEvents();

    const QStringList foreign = foreignEntries();
    EXPECT_TRUE(foreign.isEmpty()) << "written outside the client's folders:\n  "
                                   << foreign.join(u"\n  "_s).toStdString() << "\nthe client's folders:\n  "
                                   << allowed.join(u"\n  "_s).toStdString();
}
