#include "FakeMicrophone.h"
#include "TestContainer.h"
#include "Wait.h"

#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "features/inference/engine/OnnxRuntimeEngine.h"
#include "features/inference/vad/SileroVad.h"
#include "features/inference/vad/SileroVadLoader.h"
#include "features/inference/vad/VoiceVadProvider.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr int sampleRate = 16'000;
constexpr double leadSeconds = 2.0;
constexpr double tailSeconds = 3.0;

// A spoken sentence (espeak-ng) as 16 kHz mono 16-bit PCM (sox), between
// `leadSeconds` and `tailSeconds` of digital silence.
QByteArray spokenSentence(const QString &folder, QString *error)
{
    const QString wav = folder + u"/speech.wav"_s;
    const QString raw = folder + u"/speech.raw"_s;
    const auto run = [error](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
            *error = program + u": "_s + QString::fromLocal8Bit(process.readAllStandardError());
            return false;
        }
        return true;
    };
    if (!run(u"espeak-ng"_s, {u"-v"_s, u"en"_s, u"-s"_s, u"150"_s, u"-w"_s, wav,
                              u"The examinee is reading the questions aloud."_s}))
        return {};
    if (!run(u"sox"_s, {wav, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, u"-e"_s, u"signed-integer"_s,
                        u"-t"_s, u"raw"_s, raw, u"pad"_s, QString::number(leadSeconds), QString::number(tailSeconds)}))
        return {};
    QFile file(raw);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SileroSpeechTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty()
            || QStandardPaths::findExecutable(u"sox"_s).isEmpty())
            GTEST_SKIP() << "espeak-ng and sox make the speech (scripts/apt-packages-test.txt)";
        ASSERT_TRUE(service.isReady());
        ASSERT_TRUE(folder.isValid());
        QString error;
        pcm = spokenSentence(folder.path(), &error);
        ASSERT_FALSE(pcm.isEmpty()) << error.toStdString();
        speechEnd = double(pcm.size() / 2) / sampleRate - tailSeconds;
    }

    ModelLocator locator() const
    {
        return [](const QString &, const std::function<void(const Result<QString> &)> &done) {
            done(success(QStringLiteral(SILERO_MODEL_FILE)));
        };
    }

    ExamService service;
    QTemporaryDir folder;
    QByteArray pcm;
    double speechEnd = 0;
};

} // namespace

TEST_F(SileroSpeechTest, SpeechBetweenSilencesIsDetectedOnlyInsideAndReportedOnce)
{
    TestContainer env(service);
    const QJsonObject tokens = service.issueTokens(ExamService::demoIdentifier);
    env.tokens->write(TokenStore::accessTokenKey, tokens.value(u"accessToken"_s).toString(), {});
    ProviderSubscription repositoryHandle = env.container.watch(environmentRepositoryProvider);
    auto *repository = repositoryHandle.get<EnvironmentRepository>();
    int answers = 0;
    auto sender = [&](const CreateDeviceReportDto &report, const std::function<void(const Result<ReportModel> &)> &) {
        CreateDeviceReportDto sent = report;
        sent.examId = 12;
        repository->createUserReport(sent, [&answers](const Result<ReportModel> &) { ++answers; });
    };

    auto *microphone = new FakeMicrophone;
    VoiceVadProvider provider(microphone, voice::sileroDetectorFactory(locator(), OnnxRuntimeEngine::factory()), sender,
                              env.clock);
    std::optional<Result<Unit>> started;
    provider.startRecord([&started](const Result<Unit> &r) { started = r; });
    ASSERT_TRUE(started && started->isRight()) << (started ? started->left().toStdString() : "no answer");

    // The recording in 100 ms chunks, the clock moving with the audio.
    constexpr qsizetype chunkBytes = sampleRate / 10 * 2;
    QList<double> detections;
    for (qsizetype at = 0; at < pcm.size(); at += chunkBytes) {
        emit microphone->chunkReady(pcm.mid(at, chunkBytes));
        const double end = double(std::min(at + chunkBytes, pcm.size()) / 2) / sampleRate;
        if (provider.state().isSpeaking)
            detections << end;
        env.clock->advance(100);
    }
    ASSERT_FALSE(detections.isEmpty());
    // Segments count after 0.5 s of speech and end 0.25 s after it stops.
    EXPECT_GE(detections.first(), leadSeconds + 0.4);
    EXPECT_LE(detections.last(), speechEnd + 0.25 + 0.3);

    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    const QJsonArray reports = service.requestsTo(u"/environment/user/reports"_s);
    ASSERT_EQ(reports.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(
                                 QByteArray::fromBase64(
                                     reports.first().toObject().value(u"rawBody"_s).toString().toLatin1()))
                                 .object();
    EXPECT_EQ(body.value(u"type"_s).toString(), u"room_too_noisy"_s);
    EXPECT_EQ(body.value(u"severity"_s).toString(), u"high"_s);
    EXPECT_FALSE(body.contains(u"metadata"_s));
}

TEST_F(SileroSpeechTest, TheModelHearsSpeechAndNotSilence)
{
    auto runtime = OnnxRuntimeEngine::create();
    ASSERT_TRUE(runtime.isRight());
    QFile model(QStringLiteral(SILERO_MODEL_FILE));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    auto made = SileroVad::create(*runtime.right(), model.readAll());
    ASSERT_TRUE(made.isRight()) << made.left().toStdString();
    SileroVad &vad = *made.right();

    float loudestSilence = 0;
    std::vector<float> samples(std::size_t(pcm.size() / 2));
    for (std::size_t k = 0; k < samples.size(); ++k)
        samples[k] = float(qFromLittleEndian<qint16>(pcm.constData() + 2 * k)) / 32768.0F;
    float loudestSpeech = 0;
    const std::size_t window = 512;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        vad.acceptWaveform(std::span(samples).subspan(at, window));
        const double time = double(at) / sampleRate;
        if (time < leadSeconds - 0.1)
            loudestSilence = std::max(loudestSilence, vad.lastProbability());
        else if (time > leadSeconds + 0.3 && time < speechEnd - 0.3)
            loudestSpeech = std::max(loudestSpeech, vad.lastProbability());
    }
    EXPECT_LT(loudestSilence, 0.1F);
    EXPECT_GT(loudestSpeech, 0.9F);
    EXPECT_GE(vad.segmentCount(), 1);
    EXPECT_FALSE(vad.isDetected());
}
