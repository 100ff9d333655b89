/*
 * Tests the voice-detection pieces, mostly without the model: byte-to-float conversion,
 * PcmResampler on several capture formats, and VoiceVadProvider driven by a FakeMicrophone, a
 * ManualClock and a ScriptedDetector whose answers the test queues one per chunk. The fixture's
 * factory counts how many detectors it is asked for. It can fail, or hold its callback in
 * `deferred` until the test answers. Its sender records each report with the clock's time and
 * answers with a failure. Only SileroVadLoaderTest uses the real loader and runtime, on a model
 * file that is missing or corrupt.
 */
#include "FakeMicrophone.h"
#include "ManualClock.h"
#include "TestSupport.h"
#include "Wait.h"

#include "features/environment/domain/ReportHelper.h"
#include "features/inference/engine/OnnxRuntimeEngine.h"
#include "features/inference/vad/PcmResampler.h"
#include "features/inference/vad/SileroVadLoader.h"
#include "features/inference/vad/VoiceUtils.h"
#include "features/inference/vad/VoiceVadProvider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <deque>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// A detector that answers from a script, one answer per chunk.
class ScriptedDetector : public VoiceDetector
{
public:
    // Answers are taken front first, one per chunk; once the script is empty the last answer stays
    // in force.
    std::deque<bool> script;
    int chunks = 0;

    void acceptWaveform(std::span<const float>) override
    {
        ++chunks;
        if (!script.empty()) {
            _detected = script.front();
            script.pop_front();
        }
    }
    bool isDetected() const override { return _detected; }

private:
    bool _detected = false;
};

// Each int becomes one char, so values above 0x7F are stored as their byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

} // namespace

TEST(VoiceUtilsTest, BytesBecomeLittleEndianSamplesOverFullScale)
{
    struct Case
    {
        const char *what;
        QByteArray chunk;
        std::vector<float> samples;
    };
    // Example: bytes 0x00, 0x40 form 0x4000 = 16384, and 16384 / 32768 = 0.5; a third, odd byte is
    // dropped.
    const Case cases[] = {
        {"the extremes", bytes({0x00, 0x80, 0xFF, 0x7F}), {-1.0F, 32767.0F / 32768.0F}},
        {"zero and minus one", bytes({0x00, 0x00, 0xFF, 0xFF}), {0.0F, -1.0F / 32768.0F}},
        {"low byte first", bytes({0x01, 0x02}), {float(0x0201) / 32768.0F}},
        {"empty chunk", QByteArray(), {}},
        {"a trailing odd byte is dropped", bytes({0x00, 0x40, 0x7F}), {0.5F}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(voice::convertBytesToFloat32(c.chunk), c.samples) << c.what;
}

TEST(PcmResamplerTest, AnyCaptureFormatBecomes16kMonoInWholeOrInPieces)
{
    // A capture format with only rate, channel count and sample format set.
    const auto format = [](int rate, int channels, QAudioFormat::SampleFormat sampleFormat) {
        QAudioFormat f;
        f.setSampleRate(rate);
        f.setChannelCount(channels);
        f.setSampleFormat(sampleFormat);
        return f;
    };
    // `frames` frames whose every channel holds `level` of full scale.
    const auto constant = [](const QAudioFormat &f, int frames, float level) {
        QByteArray out;
        for (int i = 0; i < frames * f.channelCount(); ++i) {
            char sample[4];
            switch (f.sampleFormat()) {
            // Unsigned bytes are centred on 128: level 0.25 gives 128 + 32 = 160.
            case QAudioFormat::UInt8:
                out.append(char(uchar(128 + int(level * 128))));
                continue;
            case QAudioFormat::Int16:
                // 0.25 × 32768 = 8192.
                qToLittleEndian(qint16(level * 32768), sample);
                out.append(sample, 2);
                continue;
            case QAudioFormat::Int32:
                qToLittleEndian(qint32(double(level) * 2147483648.0), sample);
                out.append(sample, 4);
                continue;
            // Float: the raw bytes of the float in the machine's own byte order.
            default:
                std::memcpy(sample, &level, 4);
                out.append(sample, 4);
            }
        }
        return out;
    };
    struct Case
    {
        const char *what;
        QAudioFormat input;
        int frames;
        int expectedSamples;
    };
    // Every input lasts 0.1 s, so 1600 output samples are expected; the 8 kHz byte case expects
    // 1599. The size check allows ±1.
    const Case cases[] = {
        {"already 16 kHz mono", format(16'000, 1, QAudioFormat::Int16), 1600, 1600},
        {"48 kHz stereo", format(48'000, 2, QAudioFormat::Int16), 4800, 1600},
        {"44.1 kHz float", format(44'100, 1, QAudioFormat::Float), 4410, 1600},
        {"8 kHz unsigned bytes", format(8000, 1, QAudioFormat::UInt8), 800, 1599},
        {"96 kHz 32-bit", format(96'000, 2, QAudioFormat::Int32), 9600, 1600},
    };
    for (const Case &c : cases) {
        const QByteArray input = constant(c.input, c.frames, 0.25F);
        PcmResampler whole(c.input, 16'000);
        const QByteArray once = whole.process(input);
        // The output is 16-bit, so the byte count is halved to get samples.
        EXPECT_NEAR(double(once.size()) / 2.0, c.expectedSamples, 1) << c.what;
        std::vector<float> samples = voice::convertBytesToFloat32(once);
        for (float sample : samples)
            ASSERT_NEAR(sample, 0.25F, 0.01F) << c.what;
        // Odd pieces that split frames and output periods give the same stream.
        PcmResampler pieces(c.input, 16'000);
        QByteArray stitched;
        // 7-byte pieces split 2- and 4-byte samples and whole frames; the stitched output must
        // match the one-call output byte for byte.
        for (qsizetype at = 0; at < input.size(); at += 7)
            stitched += pieces.process(QByteArrayView(input).sliced(at, std::min<qsizetype>(7, input.size() - at)));
        EXPECT_EQ(stitched, once) << c.what;
    }
}

class VoiceVadProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        microphone = new FakeMicrophone;
        detector = std::make_shared<ScriptedDetector>();
        // Counts every call. When deferDetector is set it keeps the callback unanswered; otherwise
        // it answers inline with the set failure or the shared ScriptedDetector.
        auto factory = [this](const VoiceVadProvider::DetectorDone &done) {
            ++detectorsCreated;
            if (deferDetector)
                return deferred.append(done);
            if (detectorFailure)
                return done(failure<std::shared_ptr<VoiceDetector>>(*detectorFailure));
            done(success<std::shared_ptr<VoiceDetector>>(detector));
        };
        // Records the report and the clock's time. It always answers with a failure, so tests can
        // check that a failed send still counts toward the throttle.
        auto sender = [this](const CreateDeviceReportDto &report,
                             const std::function<void(const Result<ReportModel> &)> &done) {
            sent << report;
            sentAt << clock.nowUtc().toMSecsSinceEpoch();
            done(failure<ReportModel>(u"not looked at"_s));
        };
        provider = std::make_unique<VoiceVadProvider>(microphone, factory, sender, &clock);
    }

    // Expects the answer before startRecord returns, which holds while the factory answers inline.
    Result<Unit> startRecord()
    {
        std::optional<Result<Unit>> result;
        provider->startRecord([&result](const Result<Unit> &r) { result = r; });
        EXPECT_TRUE(result.has_value());
        return result.value_or(failure<Unit>(u"no answer"_s));
    }

    // One chunk of speech (or not) as the detector will see it.
    bool chunk(bool speech)
    {
        // Queues one detector answer, then plays 1600 silent samples; the answer, not the sound,
        // decides the result.
        detector->script.push_back(speech);
        microphone->play(std::vector<qint16>(1600, 0));
        return provider->state().isSpeaking;
    }

    ManualClock clock;
    FakeMicrophone *microphone = nullptr;
    std::shared_ptr<ScriptedDetector> detector;
    std::optional<QString> detectorFailure;
    int detectorsCreated = 0;
    bool deferDetector = false;
    QList<VoiceVadProvider::DetectorDone> deferred;
    QList<CreateDeviceReportDto> sent;
    QList<qint64> sentAt;
    std::unique_ptr<VoiceVadProvider> provider;
};

TEST_F(VoiceVadProviderTest, ContinuousSpeechAlternatesAndReportsFirstThenAfterFiveSeconds)
{
    MessageCatcher messages;
    ASSERT_TRUE(startRecord().isRight());
    EXPECT_TRUE(provider->state().isInitialized);
    EXPECT_EQ(microphone->streamsStarted, 1);
    EXPECT_EQ(microphone->config, RecordConfig{});

    // Four speaking chunks in a row toggle isSpeaking on and off. With the clock still, only the
    // first detection is sent.
    EXPECT_EQ((QList<bool>{chunk(true), chunk(true), chunk(true), chunk(true)}),
              (QList<bool>{true, false, true, false}));
    int voiceLines = 0;
    for (const auto &message : messages.messages())
        voiceLines += message.text == u"Voice detected"_s ? 1 : 0;
    EXPECT_EQ(voiceLines, 2);
    // The first detection after start always reports; the third came too soon.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), ReportHelper::createVoiceDetection());
    EXPECT_FALSE(sent.first().examId.has_value());
}

TEST_F(VoiceVadProviderTest, ANewDetectionReportsOnlyWhenMoreThan5000msPassed)
{
    struct Case
    {
        qint64 gapMs;
        int reports;
    };
    // The boundary: gaps of 4999 and 5000 ms give one report, 5001 gives two. The chunk(false)
    // makes the third chunk a new detection.
    for (const Case c : {Case{4999, 1}, Case{5000, 1}, Case{5001, 2}, Case{60'000, 2}}) {
        // Rebuilds the microphone, detector and provider for each case; the clock member keeps its
        // time.
        SetUp();
        ASSERT_TRUE(startRecord().isRight());
        chunk(true);
        chunk(false);
        clock.advance(c.gapMs);
        EXPECT_TRUE(chunk(true)) << c.gapMs;
        EXPECT_EQ(sent.size(), c.reports) << c.gapMs;
        if (c.reports == 2)
            EXPECT_EQ(sentAt[1] - sentAt[0], c.gapMs);
        sent.clear();
        sentAt.clear();
    }
}

TEST_F(VoiceVadProviderTest, AFailedReportStillHoldsTheNextOneBack)
{
    ASSERT_TRUE(startRecord().isRight());
    chunk(true); // answered with a failure
    chunk(false);
    // 3000 ms is under the 5000 ms hold, so the failed first report still blocks the second.
    clock.advance(3000);
    chunk(true);
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(VoiceVadProviderTest, ChunksBeforeTheDetectorAreDropped)
{
    MessageCatcher messages;
    // No startRecord has run, so there is no detector: the chunk is dropped and logged.
    microphone->play(std::vector<qint16>(512, 100));
    EXPECT_TRUE(messages.contains(u"Stream is null, cannot accept waveform"_s));
    EXPECT_EQ(detector->chunks, 0);
    EXPECT_FALSE(provider->state().isSpeaking);
}

TEST_F(VoiceVadProviderTest, StateFollowsTheRecorderAndTheTick)
{
    EXPECT_EQ(microphone->amplitudeInterval, VoiceVadProvider::amplitudeIntervalMs);
    EXPECT_EQ(provider->state().audioRecorder, microphone);
    EXPECT_TRUE(provider->state().recordSub && provider->state().amplitudeSub);
    EXPECT_EQ(provider->state().recordState, RecordState::Stop);
    EXPECT_TRUE(provider->state().toString().startsWith(u"VoiceVadState(isActive: false, isInitialized: false"_s));

    ASSERT_TRUE(startRecord().isRight());
    EXPECT_EQ(provider->state().recordState, RecordState::Record);
    emit microphone->amplitudeChanged(Amplitude{-20, -10});
    EXPECT_EQ(provider->state().amplitude, (Amplitude{-20, -10}));
    clock.advance(3000);
    // recordDuration counts whole seconds of clock time: 3000 ms gives 3.
    EXPECT_EQ(provider->state().recordDuration, 3);

    // A second start restarts the stream and the count, with the same detector.
    ASSERT_TRUE(startRecord().isRight());
    EXPECT_EQ(detectorsCreated, 1);
    EXPECT_EQ(microphone->streamsStarted, 2);
    EXPECT_EQ(provider->state().recordDuration, 0);

    // Stopping stops the recorder only; the tick goes on until disposal.
    bool stopped = false;
    provider->stopDetector([&stopped](const Result<Unit> &r) { stopped = r.isRight(); });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(microphone->stops, 1);
    EXPECT_EQ(provider->state().recordState, RecordState::Stop);
    EXPECT_TRUE(provider->state().vad);
    clock.advance(2000);
    EXPECT_EQ(provider->state().recordDuration, 2);

    // After disposal neither recorder events nor clock ticks change the state.
    provider->onDispose();
    EXPECT_EQ(microphone->disposals, 1);
    EXPECT_EQ(clock.activeCount(), 0);
    const VoiceVadState last = provider->state();
    emit microphone->stateChanged(RecordState::Record);
    clock.advance(5000);
    EXPECT_EQ(provider->state(), last);
}

TEST_F(VoiceVadProviderTest, WithoutPermissionOrPcmTheDetectorIsMadeButNothingRecords)
{
    // Without permission, start still succeeds and makes the detector, but starts no stream and no
    // tick.
    microphone->permission = false;
    ASSERT_TRUE(startRecord().isRight());
    EXPECT_TRUE(provider->state().isInitialized);
    EXPECT_EQ(microphone->streamsStarted, 0);
    EXPECT_EQ(clock.activeCount(), 0);

    MessageCatcher messages;
    microphone->permission = true;
    // Without a PCM 16-bit encoder, start logs the supported encoders, one per line, instead of
    // recording.
    microphone->encoders = {AudioEncoder::Opus, AudioEncoder::Wav};
    ASSERT_TRUE(startRecord().isRight());
    EXPECT_EQ(microphone->streamsStarted, 0);
    QStringList lines;
    for (const auto &message : messages.messages())
        lines << message.text;
    EXPECT_EQ(lines, (QStringList{u"pcm16bits is not supported on this platform."_s, u"Supported encoders are:"_s,
                                  u"- opus"_s, u"- wav"_s}));
    EXPECT_EQ(detectorsCreated, 1);
}

TEST_F(VoiceVadProviderTest, ADetectorThatCannotBeMadeFailsTheCallerAndIsTriedAgain)
{
    detectorFailure = u"FilePickerException: Model file not found"_s;
    // The factory's message reaches the caller unchanged; the failed detector is not kept, so the
    // next start calls the factory again.
    const Result<Unit> first = startRecord();
    ASSERT_TRUE(first.isLeft());
    EXPECT_EQ(first.left(), *detectorFailure);
    EXPECT_FALSE(provider->state().isInitialized);
    EXPECT_EQ(microphone->streamsStarted, 0);

    detectorFailure.reset();
    ASSERT_TRUE(startRecord().isRight());
    EXPECT_TRUE(provider->state().isInitialized);
    EXPECT_EQ(detectorsCreated, 2);
}

// The real loader on files that are not there or not a model.
TEST(SileroVadLoaderTest, MissingOrCorruptModelFilesFailWithoutACrash)
{
    QTemporaryDir models;
    ASSERT_TRUE(models.isValid());
    // Answers with the path only if the file exists in the temporary folder.
    const ModelLocator locate = [&models](const QString &name,
                                          const std::function<void(const Result<QString> &)> &done) {
        const QString path = models.filePath(name);
        done(QFile::exists(path) ? success(path) : failure<QString>(u"FilePickerException: Model file not found"_s));
    };
    // Waits for the answer, since the real loader may reply after returning.
    const auto tryLoad = [&] {
        std::optional<Result<std::shared_ptr<VoiceDetector>>> made;
        voice::sileroDetectorFactory(locate, OnnxRuntimeEngine::factory())(
            [&made](const Result<std::shared_ptr<VoiceDetector>> &r) { made = r; });
        EXPECT_TRUE(waitUntil([&made] { return made.has_value(); }));
        return made.value_or(failure<std::shared_ptr<VoiceDetector>>(u"no answer"_s));
    };

    // Through the voice detector: the caller hears the failure, nothing
    // records, and the next start tries again.
    const auto startWith = [&] {
        auto *microphone = new FakeMicrophone;
        ManualClock clock;
        VoiceVadProvider provider(microphone, voice::sileroDetectorFactory(locate, OnnxRuntimeEngine::factory()), {},
                                  &clock);
        std::optional<Result<Unit>> started;
        provider.startRecord([&started](const Result<Unit> &r) { started = r; });
        EXPECT_TRUE(waitUntil([&started] { return started.has_value(); }));
        EXPECT_TRUE(started && started->isLeft());
        EXPECT_FALSE(provider.state().isInitialized);
        EXPECT_EQ(microphone->streamsStarted, 0);
        return started.value_or(success(Unit{}));
    };

    const auto missing = tryLoad();
    ASSERT_TRUE(missing.isLeft());
    EXPECT_EQ(missing.left(), u"FilePickerException: Model file not found"_s);
    EXPECT_EQ(startWith(), failure<Unit>(u"FilePickerException: Model file not found"_s));

    // Three contents: text, 4096 bytes of 0xFF, and an empty file; Truncate replaces the previous
    // content each time.
    for (const QByteArray &corrupt : {QByteArray("not a model at all"), QByteArray(4096, '\xff'), QByteArray()}) {
        QFile file(models.filePath(voice::sileroModelName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(corrupt);
        file.close();
        const auto broken = tryLoad();
        ASSERT_TRUE(broken.isLeft());
        EXPECT_FALSE(broken.left().isEmpty());
        EXPECT_TRUE(startWith().isLeft());
    }
}

TEST_F(VoiceVadProviderTest, StartsWhileTheDetectorLoadsWaitForTheSameDetector)
{
    deferDetector = true;
    // Both starts come while the detector is still loading.
    int answered = 0;
    provider->startRecord([&answered](const Result<Unit> &r) { answered += r.isRight() ? 1 : 0; });
    provider->startRecord([&answered](const Result<Unit> &r) { answered += r.isRight() ? 1 : 0; });
    // The second start asks the factory for nothing; it waits on the first request.
    ASSERT_EQ(deferred.size(), 1);
    EXPECT_EQ(answered, 0);
    // One answer serves both callers and starts a single stream.
    deferred.takeFirst()(success<std::shared_ptr<VoiceDetector>>(detector));
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(detectorsCreated, 1);
    EXPECT_EQ(provider->state().vad, detector);
    EXPECT_EQ(microphone->streamsStarted, 1);
}
