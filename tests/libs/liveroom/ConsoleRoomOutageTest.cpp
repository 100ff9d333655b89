// The proctor console's room view, as its QML shows it, while the fake
// LiveKit server goes away and comes back (its down and up): the badge says
// the room is reconnecting and no frame stays on show meanwhile; afterwards
// the examinee's camera is live again if they stayed, and gone if their
// client ended while the server was down.
#include "Application.h"
#include "ConsoleRoomWorld.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "features/console/room/ExamRoom.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentService.h"
#include "features/environment/domain/liveroom/RoomLivekitProvider.h"
#include "features/environment/domain/ports/SessionCamera.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"
#include "liveroom/LiveRoom.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <memory>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

struct Outage
{
    const char *name;
    // The examinee's client ends while the server is down.
    bool examineeLeaves;
    // The badge once the room is back.
    const char *badgeAfter;
};

class ConsoleRoomOutageTest : public ::testing::TestWithParam<Outage>, protected ConsoleRoomWorld
{
protected:
    void SetUp() override
    {
        enter();
        if (HasFatalFailure())
            return;
        // The proctor's console with the room view's own QML.
        engine = std::make_unique<QQmlEngine>();
        Application::configureEngine(*engine);
        QQmlComponent component(engine.get());
        component.setData("import Exam.Console\nExamRoomView { width: 640; height: 360 }",
                          QUrl(u"qrc:/ConsoleRoomOutageTest.qml"_s));
        view.reset(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        view->setParentItem(window.contentItem());
        room = view->findChild<ExamRoom *>();
        badge = view->findChild<QQuickItem *>(u"roomBadge"_s);
        ASSERT_NE(room, nullptr);
        ASSERT_NE(badge, nullptr);
        sink = qobject_cast<QVideoSink *>(room->videoSink());
        ASSERT_NE(sink, nullptr) << "the view hands the room its video's sink";
        QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [this](const QVideoFrame &frame) {
            if (frame.isValid() && !frame.size().isEmpty())
                ++frames;
        });

        room->toggleCall();
        ASSERT_TRUE(waitUntil([&] { return room->connected(); })) << "the proctor joins the examinee's room";
        ASSERT_TRUE(waitUntil([&] { return badgeText() == u"LIVE"_s && frames >= 3; }))
            << "the examinee's camera is live in the view";
    }

    void TearDown() override
    {
        // A failed step may have left the server down for the tests after it.
        fake.post(u"/control/up"_s, {});
        // The view goes while its room may still be joined, as when the
        // proctor leaves the console.
        view.reset();
        engine.reset();
        leave();
    }

    QString badgeText() const { return badge->property("text").toString(); }

    std::unique_ptr<QQmlEngine> engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
    ExamRoom *room = nullptr;
    QQuickItem *badge = nullptr;
    QVideoSink *sink = nullptr;
    int frames = 0;
};

TEST_P(ConsoleRoomOutageTest, TheBadgeSaysReconnectingWhileTheServerIsAwayAndTheViewFollowsTheRoomBack)
{
    const QString reconnecting = Translator::instance().t(u"console.room.reconnecting"_s);
    ASSERT_EQ(fake.post(u"/control/down"_s, {}), 200);
    ASSERT_TRUE(waitUntil([&] { return badgeText() == reconnecting; })) << "the badge says the room is reconnecting";
    EXPECT_FALSE(room->hasVideo());
    EXPECT_FALSE(sink->videoFrame().isValid()) << "the camera's last frame is not kept on show";
    EXPECT_TRUE(room->connected()) << "the proctor has not left the room";

    if (GetParam().examineeLeaves) {
        // Their program ends while their room tries to get back: the server
        // never hears them leave.
        ASSERT_TRUE(waitUntil([&] { return fake.waiting().contains(u"101"_s); }))
            << "the examinee's room tries to get back";
        endExamineesClient();
        ASSERT_TRUE(waitUntil([&] { return !fake.waiting().contains(u"101"_s); }))
            << "the examinee's program has ended";
    }
    ASSERT_EQ(fake.post(u"/control/up"_s, {}), 200);
    ASSERT_TRUE(waitUntil([&] { return badgeText() != reconnecting; })) << "the room is back";
    EXPECT_TRUE(room->connected());
    frames = 0;
    if (GetParam().examineeLeaves) {
        const auto *provider = qobject_cast<RoomLivekitProvider *>(
            proctor->container.read(roomLivekitProviderFor(RoomType::Private)));
        ASSERT_NE(provider, nullptr);
        EXPECT_TRUE(waitUntil([&] {
            return provider->room()->remoteParticipants().isEmpty() && provider->state().participantTracks.isEmpty();
        })) << "the examinee who left is dropped";
        EXPECT_EQ(badgeText(), QString::fromLatin1(GetParam().badgeAfter));
        EXPECT_FALSE(room->hasVideo());
        EXPECT_FALSE(sink->videoFrame().isValid()) << "no frame of the examinee who left";
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(frames, 0);
    } else {
        EXPECT_TRUE(waitUntil([&] { return badgeText() == QString::fromLatin1(GetParam().badgeAfter) && frames >= 3; }))
            << "the examinee's camera is live again";
    }
}

INSTANTIATE_TEST_SUITE_P(Outages, ConsoleRoomOutageTest,
                         ::testing::Values(Outage{"ExamineeStays", false, "LIVE"},
                                           Outage{"ExamineeLeavesMeanwhile", true, "OFF"}),
                         [](const ::testing::TestParamInfo<Outage> &info) { return std::string(info.param.name); });

} // namespace
