// What a room asks of the server when it publishes its camera and
// microphone, as the fake LiveKit server sees it: the video's simulcast
// layers (in the add-track request and as rids in the offer) and whether
// its audio asks for redundancy (RED offered and not refused) or not.
#include "FakeLiveKit.h"
#include "Wait.h"

#include "liveroom/LiveRoom.h"
#ifdef EXAM_LIVEKIT_FFI_LIBRARY
#include "sdk/LiveSdk.h"
#endif

#include <QGuiApplication>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

#ifdef EXAM_LIVEROOM_SDK
// The room over LiveKit's SDK core publishes as its options say. Its engine
// sends the answer's first codec, and the fake server answers Opus first,
// so what arrives does not tell whether RED would be used.
constexpr bool FollowsSimulcast = true;
constexpr bool SendsRedOnceAnswered = false;
#else
// The GStreamer room sends one layer whatever the options, and RED whenever
// the answer takes it.
constexpr bool FollowsSimulcast = false;
constexpr bool SendsRedOnceAnswered = true;
#endif

struct PublishCase
{
    const char *name;
    bool simulcast;
    bool red;
    bool serverTakesRed = true;
};

void PrintTo(const PublishCase &c, std::ostream *os)
{
    *os << c.name;
}

// The exam's options first (LiveRoomOptions' defaults), then the opposite.
const PublishCase Cases[] = {
    {"OneLayerAndRedundantAudio", LiveRoomOptions{}.simulcast, LiveRoomOptions{}.audioRed},
    {"SimulcastAndPlainAudio", true, false},
    // A server that refuses RED gets plain Opus all the same.
    {"RedundantAudioToAServerWithoutIt", LiveRoomOptions{}.simulcast, true, false},
};

QJsonObject withType(const QJsonArray &events, const QString &type)
{
    for (const auto &event : events)
        if (event.toObject().value(u"type").toString() == type)
            return event.toObject();
    return {};
}

// The section of the latest offer that sends the track added with `cid`.
QJsonObject offeredSection(FakeLiveKit &fake, const QString &identity, const QString &cid)
{
    const QJsonArray offers = fake.events(u"publisher_offer"_s, identity);
    if (offers.isEmpty())
        return {};
    for (const auto &section : offers.last().toObject().value(u"media").toArray())
        if (section.toObject().value(u"track").toString() == cid)
            return section.toObject();
    return {};
}

QStringList strings(const QJsonValue &array)
{
    QStringList out;
    for (const auto &value : array.toArray())
        out << (value.isObject() ? value.toObject().value(u"quality").toString() : value.toString());
    return out;
}

// The codecs (lower case) the server saw the track's packets arrive in.
QStringList wireCodecs(FakeLiveKit &fake, const QString &identity, const QString &trackSid)
{
    QStringList out;
    for (const auto &event : fake.events(u"wire_codec"_s, identity))
        if (event.toObject().value(u"track").toString() == trackSid)
            out << event.toObject().value(u"codec").toString().toLower();
    return out;
}

class LiveRoomPublishOptionsTest : public ::testing::TestWithParam<PublishCase>
{
protected:
    FakeLiveKit fake;
};

TEST_P(LiveRoomPublishOptionsTest, TheServerSeesTheLayersAndAudioCodecsTheOptionsAsk)
{
    const PublishCase c = GetParam();
    LiveRoomOptions options;
    options.cameraCaptureSize = QSize(640, 480);
    options.cameraMaxFps = 15;
    options.audioOutput = u"fakesink sync=false"_s;
    options.simulcast = c.simulcast;
    options.audioRed = c.red;
    LiveRoom room(options);
    room.setMediaSources(std::make_shared<LiveTestMediaSources>());
    const QString name = u"publish-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString identity = u"examinee-"_s + name;
    if (!c.serverTakesRed)
        ASSERT_EQ(fake.post(u"/control/no-red"_s, {{u"room"_s, name}}), 200);
    QSignalSpy connected(&room, &LiveRoom::connected);
    QSignalSpy published(&room, &LiveRoom::localTrackPublished);
    room.connectToRoom(fake.roomUrl(), fake.token(name, identity));
    ASSERT_TRUE(exam::testing::waitUntil([&] { return !connected.isEmpty(); }));
    ASSERT_TRUE(room.localParticipant()->setCameraEnabled(true));
    ASSERT_TRUE(room.localParticipant()->setMicrophoneEnabled(true));
    ASSERT_TRUE(exam::testing::waitUntil([&] { return published.count() >= 2; }));

    const QJsonArray added = fake.events(u"add_track"_s, identity);
    const QJsonObject video = withType(added, u"VIDEO"_s);
    const QJsonObject audio = withType(added, u"AUDIO"_s);
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(audio.isEmpty());
    // Both tracks are in one offer once the room has negotiated them.
    QJsonObject videoOffer, audioOffer;
    ASSERT_TRUE(exam::testing::waitUntil([&] {
        videoOffer = offeredSection(fake, identity, video.value(u"cid").toString());
        audioOffer = offeredSection(fake, identity, audio.value(u"cid").toString());
        return !videoOffer.isEmpty() && !audioOffer.isEmpty();
    }));

    const QStringList layers = strings(video.value(u"layers"));
    const QStringList rids = strings(videoOffer.value(u"rids"));
    if (FollowsSimulcast && c.simulcast) {
        EXPECT_GE(layers.size(), 2) << layers.join(u' ').toStdString();
        EXPECT_GE(rids.size(), 2) << rids.join(u' ').toStdString();
    } else {
        EXPECT_LE(layers.size(), 1) << layers.join(u' ').toStdString();
        EXPECT_TRUE(rids.isEmpty()) << rids.join(u' ').toStdString();
    }

    // A LiveKit server sends a track's audio as RED when the publisher offers
    // RED and does not refuse it in its add-track request.
    const QStringList codecs = strings(audioOffer.value(u"codecs"));
    const bool redOffered = codecs.contains(u"red/48000/2"_s, Qt::CaseInsensitive);
    EXPECT_TRUE(codecs.contains(u"opus/48000/2"_s, Qt::CaseInsensitive)) << codecs.join(u' ').toStdString();
    EXPECT_EQ(redOffered && !audio.value(u"disableRed").toBool(), c.red)
        << codecs.join(u' ').toStdString() << (audio.value(u"disableRed").toBool() ? ", RED refused" : "");
    // What arrives is RED where the server took it, Opus where it did not.
    const QString arriving = c.red && c.serverTakesRed ? u"audio/red"_s : u"audio/opus"_s;
    QString audioSid;
    ASSERT_TRUE(exam::testing::waitUntil([&] {
        audioSid = fake.track(name, identity, u"MICROPHONE"_s).value(u"sid").toString();
        return !audioSid.isEmpty();
    }));
    EXPECT_TRUE(exam::testing::waitUntil([&] { return !wireCodecs(fake, identity, audioSid).isEmpty(); }));
    if (SendsRedOnceAnswered || arriving == u"audio/opus")
        EXPECT_EQ(wireCodecs(fake, identity, audioSid), QStringList{arriving});
    // RED that repeats no earlier frame would only cost bytes.
    if (SendsRedOnceAnswered && arriving == u"audio/red")
        EXPECT_TRUE(exam::testing::waitUntil([&] { return !fake.events(u"red_redundancy"_s, identity).isEmpty(); }));
    room.disconnectFromRoom();
}

INSTANTIATE_TEST_SUITE_P(Options, LiveRoomPublishOptionsTest, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
#ifdef EXAM_LIVEKIT_FFI_LIBRARY
    // The build's copy; the Windows build finds it beside the program.
    exam::LiveSdk::setLibraryPath(QStringLiteral(EXAM_LIVEKIT_FFI_LIBRARY));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
