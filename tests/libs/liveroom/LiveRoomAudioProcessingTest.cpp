// The microphone's processing through the fake LiveKit server: noise
// suppression, echo cancellation over the played-back audio, gain control
// and, where the options ask for it, a high-pass filter where GStreamer has
// webrtcdsp, and a working room without them where it has not.
#include "FakeLiveKit.h"
#include "Wait.h"

#include "liveroom/LiveRoom.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QUuid>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <memory>

using namespace exam;

namespace {

bool reach(QSignalSpy &spy, int count = 1)
{
    return exam::testing::waitUntil([&] { return spy.count() >= count; });
}

QString uniqueRoom()
{
    return QStringLiteral("audio-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

bool elementExists(const char *name)
{
    GstElementFactory *factory = gst_element_factory_find(name);
    if (factory)
        gst_object_unref(factory);
    return factory != nullptr;
}

// The warnings of the run, for the one about missing processing.
QStringList &warnings()
{
    static QStringList list;
    return list;
}

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warnings().append(text);
    fprintf(stderr, "%s\n", qPrintable(text));
}

class LiveRoomAudioProcessingTest : public ::testing::Test
{
protected:
    std::unique_ptr<LiveRoom> join(const QString &room, const QString &identity, bool highPassFilter = false)
    {
        LiveRoomOptions options;
        options.highPassFilter = highPassFilter;
        options.audioOutput = QStringLiteral("fakesink sync=false");
        auto r = std::make_unique<LiveRoom>(options);
        r->setMediaSources(sources);
        QSignalSpy connected(r.get(), &LiveRoom::connected);
        r->connectToRoom(fake.roomUrl(), fake.token(room, identity));
        EXPECT_TRUE(reach(connected)) << identity.toStdString();
        return r;
    }

    // The microphone of `identity` is published and its packets reach the server.
    bool speaks(LiveRoom &room, const QString &roomName, const QString &identity)
    {
        QSignalSpy published(&room, &LiveRoom::localTrackPublished);
        if (!room.localParticipant()->setMicrophoneEnabled(true) || !reach(published))
            return false;
        return exam::testing::waitUntil([&] {
            return fake.track(roomName, identity, QStringLiteral("MICROPHONE")).value(u"packets").toInt() > 10;
        });
    }

    FakeLiveKit fake;
    std::shared_ptr<LiveTestMediaSources> sources = std::make_shared<LiveTestMediaSources>();
};

} // namespace

// Two participants who both speak: each one's microphone goes out with noise
// suppression, echo cancellation and gain control, the high-pass filter only
// for the one whose options ask for it (the exam's leave it off), and the
// echo canceller of each hears the other's voice as it is played back.
TEST_F(LiveRoomAudioProcessingTest, TheMicrophoneIsProcessedAndTheCancellerHearsThePlayback)
{
    if (!elementExists("webrtcdsp") || !elementExists("webrtcechoprobe"))
        GTEST_SKIP() << "GStreamer's webrtcdsp (gstreamer1.0-plugins-bad) is not installed";
    const QString room = uniqueRoom();
    auto examinee = join(room, QStringLiteral("examinee"));
    EXPECT_EQ(examinee->audioProcessing(), LiveAudioProcessing{});
    auto proctor = join(room, QStringLiteral("proctor"), true);
    QSignalSpy subscribed(examinee.get(), &LiveRoom::trackSubscribed);
    ASSERT_TRUE(speaks(*examinee, room, QStringLiteral("examinee")));
    ASSERT_TRUE(speaks(*proctor, room, QStringLiteral("proctor")));
    ASSERT_TRUE(reach(subscribed));

    for (LiveRoom *side : {examinee.get(), proctor.get()}) {
        const LiveAudioProcessing processing = side->audioProcessing();
        EXPECT_TRUE(processing.noiseSuppression);
        EXPECT_TRUE(processing.echoCancellation);
        EXPECT_TRUE(processing.gainControl);
        EXPECT_EQ(processing.highPassFilter, side == proctor.get());
        EXPECT_TRUE(exam::testing::waitUntil([&] { return side->audioProcessing().hearsPlayback; }));
    }
}

// Runs last: it takes the processing elements out of this process's
// registry. The room then sends its microphone unprocessed, and says so once.
TEST_F(LiveRoomAudioProcessingTest, WithoutTheProcessingElementsTheRoomStillSendsAndSaysSoOnce)
{
    GstRegistry *registry = gst_registry_get();
    for (const char *name : {"webrtcdsp", "webrtcechoprobe"}) {
        if (GstPluginFeature *feature = gst_registry_lookup_feature(registry, name)) {
            gst_registry_remove_feature(registry, feature);
            gst_object_unref(feature);
        }
    }
    ASSERT_FALSE(elementExists("webrtcdsp"));
    warnings().clear();
    const QString room = uniqueRoom();
    auto first = join(room, QStringLiteral("first"));
    auto second = join(room, QStringLiteral("second"));
    ASSERT_TRUE(speaks(*first, room, QStringLiteral("first")));
    ASSERT_TRUE(speaks(*second, room, QStringLiteral("second")));
    EXPECT_EQ(first->audioProcessing(), LiveAudioProcessing{});
    EXPECT_EQ(second->audioProcessing(), LiveAudioProcessing{});
    EXPECT_EQ(warnings().filter(QStringLiteral("webrtcdsp is missing")).size(), 1)
        << warnings().join(u'\n').toStdString();
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr); // the registry the tests read
    qInstallMessageHandler(keepWarnings);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
