// The proctor console's room view in the Windows build, watching an examinee
// whose client runs on Linux: the examinee stand-in (our Linux live room),
// started beside this program by scripts/wine/console-room-test.sh, sits in
// the demo examinee's private room with its test camera on. The view shows
// that camera's frames and leaves the room when the proctor selects
// another examinee.
#include "FakeLiveKit.h"
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "features/console/room/ExamRoom.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"

#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

UserModel examinee(qint64 id)
{
    UserModel user;
    user.id = id;
    return user;
}

TEST(WindowsConsoleRoomTest, TheViewShowsALinuxExamineesCameraAndLeavesWhenTheSelectionMoves)
{
    FakeLiveKit fake;
    ExamService service;
    ASSERT_TRUE(service.isReady());
    Translator::instance().initialise();
    const QString room = u"exam-101-101"_s;
    ASSERT_TRUE(waitUntil([&] { return fake.track(room, u"101"_s, u"CAMERA"_s).value(u"keyframes"_s).toInt() > 0; }))
        << "the Linux examinee's camera reaches the server";

    // The proctor's console, signed in as the administrator.
    TestContainer proctor(service);
    proctor.tokens->write(TokenStore::accessTokenKey,
                          service.issueTokens(u"3234567890"_s).value(u"accessToken"_s).toString(), {});
    ProviderContainer::setCurrent(&proctor.container);
    ProviderSubscription exams = proctor.container.watch(examProviderProvider);
    ProviderSubscription users = proctor.container.watch(userProviderProvider);
    ExamModel exam;
    exam.id = 101;
    exams.get<ExamProvider>()->selectExam(exam);
    users.get<UserProvider>()->selectUser(examinee(101));
    {
        ExamRoom view;
        QVideoSink sink;
        view.setVideoSink(&sink);
        int frames = 0;
        QSize size;
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&](const QVideoFrame &frame) {
            if (frame.isValid() && !frame.size().isEmpty()) {
                ++frames;
                size = frame.size();
            }
        });
        view.toggleCall();
        ASSERT_TRUE(waitUntil([&] { return view.connected(); }));
        EXPECT_EQ(fake.events(u"join"_s, u"proctor-103"_s).last().toObject().value(u"room"_s).toString(), room);
        ASSERT_TRUE(waitUntil([&] { return view.hasVideo(); })) << "the examinee's camera is the track shown";
        EXPECT_TRUE(waitUntil([&] { return frames >= 5; })) << "frames reach the view's sink";
        EXPECT_EQ(size, QSize(640, 480)) << "the stand-in's camera, whole";

        users.get<UserProvider>()->selectUser(examinee(102));
        EXPECT_TRUE(waitUntil([&] { return !view.connected(); }));
        EXPECT_FALSE(view.hasVideo());
        EXPECT_TRUE(waitUntil([&] { return !fake.events(u"client_leave"_s, u"proctor-103"_s).isEmpty(); }))
            << "the proctor left the examinee's room";
    }
    users.release();
    exams.release();
    ProviderContainer::setCurrent(nullptr);
}

} // namespace
