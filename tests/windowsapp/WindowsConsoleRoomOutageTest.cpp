// The proctor console's room view in the Windows build while the room's
// server goes away and comes back (the fake's down and up), watching the
// Linux examinee stand-in that scripts/wine/console-room-test.sh started;
// the stand-in's program ends while the server is down. Meanwhile the view
// says the room is reconnecting and shows no frame; once the room is back,
// the examinee who left is not shown.
#include "FakeLiveKit.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "features/console/room/ExamRoom.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/liveroom/RoomLivekitProvider.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"
#include "liveroom/LiveRoom.h"

#include <QDir>
#include <QFile>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// Ends the stand-in's program through the script that started it (a Linux
// process the Windows program cannot end or wait for): true once it is gone.
bool endExamineesProgram()
{
    const QDir control(qEnvironmentVariable("EXAMINEE_STANDIN_CONTROL"));
    QFile ask(control.filePath(u"end"_s));
    if (!control.exists() || !ask.open(QIODevice::WriteOnly))
        return false;
    ask.close();
    return waitUntil([&] { return control.exists(u"ended"_s); });
}

// Brings the server back when the test ends, whatever failed on the way.
struct ServerBackAtEnd
{
    FakeLiveKit &fake;
    ~ServerBackAtEnd() { fake.post(u"/control/up"_s, {}); }
};

TEST(WindowsConsoleRoomOutageTest, TheViewSaysTheRoomIsReconnectingAndDropsTheExamineeWhoLeftMeanwhile)
{
    FakeLiveKit fake;
    const ServerBackAtEnd serverBack{fake};
    ExamService service;
    ASSERT_TRUE(service.isReady());
    const QString roomName = u"exam-101-101"_s;
    ASSERT_TRUE(waitUntil([&] {
        return fake.track(roomName, u"101"_s, u"CAMERA"_s).value(u"keyframes"_s).toInt() > 0;
    })) << "the Linux examinee's camera reaches the server";

    TestContainer proctor(service);
    proctor.tokens->write(TokenStore::accessTokenKey,
                          service.issueTokens(u"3234567890"_s).value(u"accessToken"_s).toString(), {});
    ProviderContainer::setCurrent(&proctor.container);
    ProviderSubscription exams = proctor.container.watch(examProviderProvider);
    ProviderSubscription users = proctor.container.watch(userProviderProvider);
    ExamModel exam;
    exam.id = 101;
    exams.get<ExamProvider>()->selectExam(exam);
    UserModel examinee;
    examinee.id = 101;
    users.get<UserProvider>()->selectUser(examinee);
    {
        ExamRoom view;
        QVideoSink sink;
        view.setVideoSink(&sink);
        int frames = 0;
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&](const QVideoFrame &frame) {
            if (frame.isValid() && !frame.size().isEmpty())
                ++frames;
        });
        view.toggleCall();
        ASSERT_TRUE(waitUntil([&] { return view.connected(); }));
        ASSERT_TRUE(waitUntil([&] { return view.hasVideo() && frames >= 5; })) << "the examinee's camera is live";
        const auto *provider = qobject_cast<RoomLivekitProvider *>(
            proctor.container.read(roomLivekitProviderFor(RoomType::Private)));
        ASSERT_NE(provider, nullptr);

        ASSERT_EQ(fake.post(u"/control/down"_s, {}), 200);
        ASSERT_TRUE(waitUntil([&] { return view.reconnecting(); })) << "the view says the room is reconnecting";
        EXPECT_FALSE(view.hasVideo()) << "no camera is live meanwhile";
        EXPECT_FALSE(sink.videoFrame().isValid()) << "the camera's last frame is not kept on show";
        EXPECT_TRUE(view.connected()) << "the proctor has not left the room";

        // Their program ends while their room tries to get back: the server
        // never hears them leave.
        ASSERT_TRUE(waitUntil([&] { return fake.waiting().contains(u"101"_s); }))
            << "the examinee's room tries to get back";
        ASSERT_TRUE(endExamineesProgram()) << "the examinee's program ends while the server is down";
        ASSERT_TRUE(waitUntil([&] { return !fake.waiting().contains(u"101"_s); }))
            << "nothing of the examinee waits on the server any more";
        ASSERT_EQ(fake.post(u"/control/up"_s, {}), 200);
        ASSERT_TRUE(waitUntil([&] { return !view.reconnecting(); })) << "the room is back";
        EXPECT_TRUE(view.connected());
        EXPECT_TRUE(waitUntil([&] {
            return provider->room()->remoteParticipants().isEmpty() && provider->state().participantTracks.isEmpty();
        })) << "the examinee who left is dropped";
        EXPECT_FALSE(view.hasVideo());
        EXPECT_FALSE(sink.videoFrame().isValid()) << "no frame of the examinee who left";
    }
    users.release();
    exams.release();
    ProviderContainer::setCurrent(nullptr);
}

} // namespace
