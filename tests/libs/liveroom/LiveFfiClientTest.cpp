// LiveKit's SDK core through LiveFfiClient, with requests that need no
// server: sources made, frames captured, an event delivered, handles dropped,
// and the failures said plainly. Built for Linux and, as a test program run
// under Wine, for Windows.
#include "Wait.h"

#include "ffi/LiveFfiClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using exam::LiveFfiClient;
using exam::LiveFfiHandle;
namespace proto = livekit::proto;

namespace {

// The test program on Windows sits beside the library, as the program does.
#ifdef EXAM_LIVEKIT_FFI_LIBRARY
const QString sdkPath = QStringLiteral(EXAM_LIVEKIT_FFI_LIBRARY);
#else
// Without the build's library path, start() is given an empty path.
const QString sdkPath;
#endif

constexpr int width = 64;
constexpr int height = 48;
// 64 x 48 RGBA pixels, 12288 bytes.
constexpr std::size_t frameBytes = std::size_t{width} * height * 4;
constexpr int sampleRate = 48000;
// 480 samples, 10 ms at 48 kHz.
constexpr int samplesPer10Ms = sampleRate / 100;

proto::FfiRequest newVideoSource()
{
    proto::FfiRequest request;
    auto *source = request.mutable_new_video_source();
    source->set_type(proto::VIDEO_SOURCE_NATIVE);
    source->mutable_resolution()->set_width(width);
    source->mutable_resolution()->set_height(height);
    return request;
}

// Passes only the pixels' address, as an integer, so `rgba` must stay alive while the request
// runs; the stride is 64 * 4 = 256 bytes.
proto::FfiRequest captureVideo(quint64 source, const std::vector<uchar> &rgba)
{
    proto::FfiRequest request;
    auto *capture = request.mutable_capture_video_frame();
    capture->set_source_handle(source);
    capture->set_timestamp_us(0);
    capture->set_rotation(proto::VIDEO_ROTATION_0);
    auto *buffer = capture->mutable_buffer();
    buffer->set_type(proto::RGBA);
    buffer->set_width(width);
    buffer->set_height(height);
    buffer->set_stride(width * 4);
    buffer->set_data_ptr(reinterpret_cast<quintptr>(rgba.data()));
    return request;
}

// A mono source whose queue holds 100 ms, ten of the 10 ms chunks sent below.
proto::FfiRequest newAudioSource()
{
    proto::FfiRequest request;
    auto *source = request.mutable_new_audio_source();
    source->set_type(proto::AUDIO_SOURCE_NATIVE);
    source->set_sample_rate(sampleRate);
    source->set_num_channels(1);
    source->set_queue_size_ms(100);
    return request;
}

// Like captureVideo, this passes the samples' address, so `samples` must outlive the request.
proto::FfiRequest captureAudio(quint64 source, const std::vector<qint16> &samples)
{
    proto::FfiRequest request;
    auto *capture = request.mutable_capture_audio_frame();
    capture->set_source_handle(source);
    auto *buffer = capture->mutable_buffer();
    buffer->set_data_ptr(reinterpret_cast<quintptr>(samples.data()));
    buffer->set_num_channels(1);
    buffer->set_sample_rate(sampleRate);
    buffer->set_samples_per_channel(samplesPer10Ms);
    return request;
}

class LiveFfiClientTest : public ::testing::Test
{
protected:
    // Each test begins with a started client; a failed start ends the test and prints the client's
    // reason.
    void SetUp() override { ASSERT_TRUE(client.start(sdkPath)) << client.error().toStdString(); }

    LiveFfiClient client;
    // A mid-grey frame and 10 ms of a constant level; only their layout matters to the SDK.
    const std::vector<uchar> rgba = std::vector<uchar>(frameBytes, 0x80);
    const std::vector<qint16> samples = std::vector<qint16>(samplesPer10Ms, 1000);
};

TEST_F(LiveFfiClientTest, MakesSourcesCapturesFramesAndDropsTheirHandlesOnce)
{
    LiveFfiHandle kept;
    quint64 id = 0;
    {
        const auto video = client.request(newVideoSource());
        ASSERT_TRUE(video.ok()) << video.error.toStdString();
        ASSERT_TRUE(video.response.has_new_video_source());
        LiveFfiHandle first = client.own(video.response.new_video_source().source().handle());
        ASSERT_TRUE(first.isValid());
        // The id is kept so that the same source can still be addressed after the handle has
        // moved.
        id = first.id();

        const auto captured = client.request(captureVideo(id, rgba));
        ASSERT_TRUE(captured.ok()) << captured.error.toStdString();
        EXPECT_TRUE(captured.response.has_capture_video_frame());
        // Moved out before `first` goes out of scope, so the destruction of `first` must leave the
        // source alone.
        kept = std::move(first);
    }
    // The handle moved from ended without dropping what its new owner holds.
    EXPECT_EQ(kept.id(), id);
    EXPECT_TRUE(client.request(captureVideo(id, rgba)).ok()) << "the source went with the moved-from handle";

    // Dropping the handle ends the source, so a capture into it must now fail and name the
    // request.
    kept.reset();
    EXPECT_FALSE(kept.isValid());
    const auto afterDrop = client.request(captureVideo(id, rgba));
    EXPECT_FALSE(afterDrop.ok()) << "the source outlived its dropped handle";
    EXPECT_TRUE(afterDrop.error.contains("capture_video_frame"_L1)) << afterDrop.error.toStdString();
}

// Events come from the SDK's threads, several at once, and are taken over to
// the client's thread together: every one arrives, there.
TEST_F(LiveFfiClientTest, DeliversTheSdksEventsOnTheClientsThread)
{
    const auto audio = client.request(newAudioSource());
    ASSERT_TRUE(audio.ok()) << audio.error.toStdString();
    ASSERT_TRUE(audio.response.has_new_audio_source());
    const LiveFfiHandle source = client.own(audio.response.new_audio_source().source().handle());

    // `done` collects the capture callbacks; `deliveredOn` records the thread of each delivery.
    std::vector<proto::CaptureAudioFrameCallback> done;
    QThread *deliveredOn = nullptr;
    QObject::connect(&client, &LiveFfiClient::eventReceived, &client, [&](const proto::FfiEvent &event) {
        deliveredOn = QThread::currentThread();
        if (event.has_capture_audio_frame())
            done.push_back(event.capture_audio_frame());
    });
    // A capture's outcome comes as an event, after the response naming it;
    // half the source's queue is asked for at once.
    std::vector<quint64> asked;
    // Five chunks of 10 ms, 50 ms, fill half of the 100 ms queue.
    for (int chunk = 0; chunk < 5; ++chunk) {
        const auto captured = client.request(captureAudio(source.id(), samples));
        ASSERT_TRUE(captured.ok()) << captured.error.toStdString();
        ASSERT_TRUE(captured.response.has_capture_audio_frame());
        asked.push_back(captured.response.capture_audio_frame().async_id());
    }

    ASSERT_TRUE(exam::testing::waitUntil([&] { return done.size() >= asked.size(); }));
    std::vector<quint64> answered;
    for (const auto &callback : done) {
        EXPECT_FALSE(callback.has_error()) << callback.error();
        answered.push_back(callback.async_id());
    }
    // The events may come in any order, so both lists are sorted before comparing.
    std::sort(answered.begin(), answered.end());
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(answered, asked);
    // The client's thread is the main thread here, where the client was made.
    EXPECT_EQ(deliveredOn, client.thread());
}

TEST_F(LiveFfiClientTest, SaysWhyARequestFails)
{
    // The type is set but the resolution is left out, which the error must name.
    proto::FfiRequest incomplete;
    incomplete.mutable_new_video_source()->set_type(proto::VIDEO_SOURCE_NATIVE);
    const struct
    {
        const char *name;
        proto::FfiRequest request;
        QLatin1StringView said;
    } cases[] = {
        {"empty", {}, "LiveKit request empty failed: the SDK refused it"_L1},
        {"a required field missing", incomplete, "new_video_source failed: it lacks new_video_source.resolution"_L1},
        {"a handle the SDK never gave", captureVideo(987654321, rgba),
         "capture_video_frame failed: the SDK refused it"_L1},
    };
    // Each case must fail, and its error must contain the case's phrase.
    for (const auto &c : cases) {
        const auto reply = client.request(c.request);
        EXPECT_FALSE(reply.ok()) << c.name;
        EXPECT_TRUE(reply.error.contains(c.said)) << c.name << ": " << reply.error.toStdString();
    }
}

TEST_F(LiveFfiClientTest, LetsOneClientHoldTheSdk)
{
    LiveFfiClient second;
    // The fixture's client already holds the SDK, so a second one cannot start, and requests on
    // the unstarted one fail.
    EXPECT_FALSE(second.start(sdkPath));
    EXPECT_EQ(second.error(), "LiveKit's SDK is held by another client"_L1);
    EXPECT_FALSE(second.request(newVideoSource()).ok());
}

TEST(LiveFfiClientMissingTest, SaysTheLibraryIsMissing)
{
    // A path under the program's directory that does not exist; the error must show it with the
    // platform's separators.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(u"nowhere/livekit.dll"_s);
    LiveFfiClient client;
    EXPECT_FALSE(client.start(path));
    EXPECT_TRUE(client.error().startsWith("LiveKit's SDK is missing: no "_L1)) << client.error().toStdString();
    EXPECT_TRUE(client.error().contains(QDir::toNativeSeparators(path))) << client.error().toStdString();
    const auto reply = client.request(newVideoSource());
    EXPECT_FALSE(reply.ok());
    EXPECT_TRUE(reply.error.contains("the SDK is not started"_L1)) << reply.error.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    // A core application exists before any test, so the client has a main thread and an event loop
    // to deliver the SDK's events to.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
