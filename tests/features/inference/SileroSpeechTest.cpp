/*
 * Runs the Silero voice model on two recordings, a sentence spoken by espeak-ng and converted by
 * sox, and vowels synthesized in code, each padded with leadSeconds of silence before and
 * tailSeconds after. SetUp builds the PCM for the test's parameter and derives speechEnd, the time
 * the sound stops. The first test feeds the PCM through VoiceVadProvider in 100 ms chunks against
 * the test service, checking when isSpeaking is set and that exactly one report reaches the
 * server. The second test drives SileroVad directly, window by window, and compares the
 * probabilities in silence with those in speech.
 */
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

#include <cmath>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr int sampleRate = 16'000;
// Silence before the sound; both tests treat audio earlier than this as silence.
constexpr double leadSeconds = 2.0;
// Silence after the sound; SetUp subtracts it from the total length to get speechEnd.
constexpr double tailSeconds = 3.0;

// A spoken sentence (espeak-ng) as 16 kHz mono 16-bit PCM (sox), between
// `leadSeconds` and `tailSeconds` of digital silence.
QByteArray spokenSentence(const QString &folder, QString *error)
{
    const QString wav = folder + u"/speech.wav"_s;
    const QString raw = folder + u"/speech.raw"_s;
    // Runs a tool and waits up to 60 s; a timeout or a nonzero exit code writes the tool's name
    // and its stderr to *error and returns false, so callers must pass a non-null error.
    const auto run = [error](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
            *error = program + u": "_s + QString::fromLocal8Bit(process.readAllStandardError());
            return false;
        }
        return true;
    };
    if (!run(u"espeak-ng"_s,
             {u"-v"_s, u"en"_s, u"-s"_s, u"150"_s, u"-w"_s, wav, u"The examinee is reading the questions aloud."_s}))
        return {};
    // sox converts to 16 kHz mono signed 16-bit raw, and pad adds leadSeconds of silence before
    // and tailSeconds after, so the speech starts exactly 2 s in.
    if (!run(u"sox"_s, {wav, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, u"-e"_s, u"signed-integer"_s,
                        u"-t"_s, u"raw"_s, raw, u"pad"_s, QString::number(leadSeconds), QString::number(tailSeconds)}))
        return {};
    QFile file(raw);
    // A file that cannot be opened gives an empty array, which SetUp treats as a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Voiced, vowel-like sound made here (glottal pulses through three formant
// resonators, a new vowel every 250 ms, a wandering pitch), between the same
// silences: speech-like enough for the model, with no tool needed.
QByteArray synthesizedVowels()
{
    // 3.2 s of voice; with the 2 s lead and 3 s tail the buffer is 8.2 s, 131,200 samples.
    constexpr double seconds = 3.2;
    constexpr double formants[5][3] = {
        {700, 1220, 2600}, {300, 2300, 3000}, {300, 870, 2240}, {500, 1700, 2500}, {600, 1000, 2400}};
    constexpr double bandwidths[3] = {80, 100, 120};
    const auto count = std::size_t(seconds * sampleRate);
    // 4000 samples, 250 ms, per syllable: 51,200 samples make 12 full syllables and a last one of
    // 800 samples.
    const auto syllable = std::size_t(sampleRate / 4);
    std::vector<double> pulses(count, 0.0);
    double phase = 0;
    // The phase advances by pitch/sampleRate, with the pitch wandering 130 ± 20 Hz at 0.7 Hz; each
    // wrap past 1 places a unit pulse, about 130 pulses a second.
    for (std::size_t n = 0; n < count; ++n) {
        const double t = double(n) / sampleRate;
        phase += (130 + 20 * std::sin(2 * M_PI * 0.7 * t)) / sampleRate;
        if (phase >= 1) {
            phase -= 1;
            pulses[n] = 1;
        }
    }
    std::vector<double> voice(count, 0.0);
    // Each syllable filters the pulses through three two-pole resonators whose state starts at
    // zero; the vowel row cycles every five syllables.
    for (std::size_t start = 0; start < count; start += syllable) {
        const std::size_t end = std::min(count, start + syllable);
        const double *vowel = formants[(start / syllable) % 5];
        for (int f = 0; f < 3; ++f) {
            // Pole radius from bandwidth: 80 Hz gives exp(-π·80/16000) ≈ 0.984. Narrower bands
            // give radii closer to 1 and longer ringing.
            const double r = std::exp(-M_PI * bandwidths[f] / sampleRate);
            const double a1 = -2 * r * std::cos(2 * M_PI * vowel[f] / sampleRate);
            const double a2 = r * r;
            double y1 = 0;
            double y2 = 0;
            for (std::size_t n = start; n < end; ++n) {
                const double y = pulses[n] - a1 * y1 - a2 * y2;
                y2 = y1;
                y1 = y;
                // The sqrt(sin) envelope is 0 at the syllable's first sample, 1 in the middle, and
                // falls back toward 0, so each syllable fades in and out.
                voice[n] += y * std::sqrt(std::sin(M_PI * double(n - start) / double(end - start)));
            }
        }
    }
    // Normalizing by the peak puts the loudest sample at half of full scale, about 16383.
    double peak = 0;
    for (double v : voice)
        peak = std::max(peak, std::abs(v));
    // The zero-filled buffer is the digital silence. The voice is written from sample lead =
    // 32,000, that is byte 64,000.
    QByteArray pcm(qsizetype((leadSeconds + seconds + tailSeconds) * sampleRate) * 2, '\0');
    const auto lead = qsizetype(leadSeconds * sampleRate);
    for (std::size_t n = 0; n < count; ++n)
        qToLittleEndian(qint16(std::lround(0.5 * voice[n] / peak * 32767)), pcm.data() + 2 * (lead + qsizetype(n)));
    return pcm;
}

enum class Source { Espeak, Synthesized };

class SileroSpeechTest : public ::testing::TestWithParam<Source>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        ASSERT_TRUE(folder.isValid());
        if (GetParam() == Source::Synthesized) {
            pcm = synthesizedVowels();
        } else {
            if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty()
                || QStandardPaths::findExecutable(u"sox"_s).isEmpty())
                GTEST_SKIP() << "espeak-ng and sox make the speech (scripts/apt-packages-test.txt)";
            QString error;
            pcm = spokenSentence(folder.path(), &error);
            ASSERT_FALSE(pcm.isEmpty()) << error.toStdString();
        }
        // For the synthesized vowels: 262,400 bytes / 2 / 16,000 = 8.2 s, minus 3 s = 5.2 s, which
        // equals 2.0 + 3.2.
        speechEnd = double(pcm.size()) / 2.0 / sampleRate - tailSeconds;
    }

    // Ignores the model name and answers at once with the built-in model file.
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

TEST_P(SileroSpeechTest, SpeechBetweenSilencesIsDetectedOnlyInsideAndReportedOnce)
{
    TestContainer env(service);
    const QJsonObject tokens = service.issueTokens(ExamService::demoIdentifier);
    env.tokens->write(TokenStore::accessTokenKey, tokens.value(u"accessToken"_s).toString(), {});
    ProviderSubscription repositoryHandle = env.container.watch(environmentRepositoryProvider);
    auto *repository = repositoryHandle.get<EnvironmentRepository>();
    int answers = 0;
    // Ignores the provider's done callback; it sets examId to 12 and sends through the repository,
    // counting every reply, success or failure.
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
    ASSERT_TRUE(waitUntil([&started] { return started.has_value(); }));
    ASSERT_TRUE(started && started->isRight()) << (started ? started->left().toStdString() : "no answer");

    // The recording in 100 ms chunks, the clock moving with the audio.
    constexpr qsizetype chunkBytes = qsizetype{sampleRate} / 10 * 2;
    QList<double> detections;
    for (qsizetype at = 0; at < pcm.size(); at += chunkBytes) {
        emit microphone->chunkReady(pcm.mid(at, chunkBytes));
        // The chunk's end time in seconds; the last chunk may be shorter than 100 ms.
        const double end = double(std::min(at + chunkBytes, pcm.size())) / 2.0 / sampleRate;
        if (provider.state().isSpeaking)
            detections << end;
        env.clock->advance(100);
    }
    ASSERT_FALSE(detections.isEmpty());
    // Segments count after 0.5 s of speech and end 0.25 s after it stops.
    EXPECT_GE(detections.first(), leadSeconds + 0.4);
    // Allows 0.25 s of hangover plus 0.3 s of margin; for the vowels, the last detection must be
    // at or before 5.75 s.
    EXPECT_LE(detections.last(), speechEnd + 0.25 + 0.3);

    // Many chunks are speaking, yet only one report may arrive.
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    const QJsonArray reports = service.requestsTo(u"/environment/user/reports"_s);
    ASSERT_EQ(reports.size(), 1);
    // The server keeps each request body base64-encoded under rawBody.
    const QJsonObject body = QJsonDocument::fromJson(
                                 QByteArray::fromBase64(
                                     reports.first().toObject().value(u"rawBody"_s).toString().toLatin1()))
                                 .object();
    EXPECT_EQ(body.value(u"type"_s).toString(), u"room_too_noisy"_s);
    EXPECT_EQ(body.value(u"severity"_s).toString(), u"high"_s);
    EXPECT_FALSE(body.contains(u"metadata"_s));
}

TEST_P(SileroSpeechTest, TheModelHearsSpeechAndNotSilence)
{
    // Uses the default runtime, the library beside the program.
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
    // Full 512-sample windows (32 ms) only; a shorter remainder at the end is not fed.
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        vad.acceptWaveform(std::span(samples).subspan(at, window));
        const double time = double(at) / sampleRate;
        // Silence counts windows starting before 1.9 s. Speech counts windows strictly inside
        // (lead + 0.3, speechEnd − 0.3), leaving out the onset and the fade-out.
        if (time < leadSeconds - 0.1)
            loudestSilence = std::max(loudestSilence, vad.lastProbability());
        else if (time > leadSeconds + 0.3 && time < speechEnd - 0.3)
            loudestSpeech = std::max(loudestSpeech, vad.lastProbability());
    }
    EXPECT_LT(loudestSilence, 0.1F);
    EXPECT_GT(loudestSpeech, 0.9F);
    EXPECT_GE(vad.segmentCount(), 1);
    // After the silent tail, no speech is reported any more.
    EXPECT_FALSE(vad.isDetected());
}

// Names the two instances SpokenByEspeak and SynthesizedVowels.
INSTANTIATE_TEST_SUITE_P(Speech, SileroSpeechTest, ::testing::Values(Source::Espeak, Source::Synthesized),
                         [](const ::testing::TestParamInfo<Source> &info) {
                             return info.param == Source::Espeak ? "SpokenByEspeak" : "SynthesizedVowels";
                         });
