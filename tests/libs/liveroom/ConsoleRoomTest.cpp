// The proctor console's room view on the fake LiveKit server: an examinee's
// client in its private room with its camera on, and the proctor's view of
// that room, which shows the camera's frames, follows the camera going off
// and on, leaves the room when the proctor selects another examinee, and
// leaves it quietly when it is destroyed with the call on.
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

#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The examinee's client in its private room with its camera on, and the
// proctor's console with that examinee selected: the application's own room
// provider, which only the view holds.
class ConsoleRoomTest : public ::testing::Test, protected ConsoleRoomWorld
{
protected:
    void SetUp() override
    {
        Translator::instance().initialise();
        enter();
    }

    void TearDown() override { leave(); }
};

TEST_F(ConsoleRoomTest, TheViewShowsTheSelectedExamineesCameraAndLeavesWhenTheSelectionMoves)
{
    ExamRoom view;
    QVideoSink sink;
    view.setVideoSink(&sink);
    int frames = 0;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&](const QVideoFrame &frame) {
        if (frame.isValid() && frame.width() > 0 && frame.height() > 0)
            ++frames;
    });
    view.toggleCall();
    ASSERT_TRUE(waitUntil([&] { return view.connected(); }));
    EXPECT_EQ(fake.events(u"join"_s, u"proctor-103"_s).last().toObject().value(u"room"_s).toString(),
              u"exam-101-101"_s);
    ASSERT_TRUE(waitUntil([&] { return view.hasVideo(); })) << "the examinee's camera is the track shown";
    EXPECT_TRUE(waitUntil([&] { return frames >= 3; })) << "frames reach the view's sink";

    // The examinee's camera goes off and comes back: the view follows.
    examineeRoom->handleMediaRequest({RequestMediaType::CAMERA_OFF});
    EXPECT_TRUE(waitUntil([&] { return !view.hasVideo(); })) << "a muted camera is not shown";
    examineeRoom->handleMediaRequest({RequestMediaType::CAMERA});
    EXPECT_TRUE(waitUntil([&] { return view.hasVideo(); })) << "the camera is shown again";
    frames = 0;
    EXPECT_TRUE(waitUntil([&] { return frames >= 3; })) << "frames reach the view's sink again";

    // Another examinee: the view leaves the first one's room.
    UserModel second;
    second.id = 102;
    users.get<UserProvider>()->selectUser(second);
    EXPECT_TRUE(waitUntil([&] { return !view.connected(); }));
    EXPECT_FALSE(view.hasVideo());
    EXPECT_TRUE(waitUntil([&] { return !fake.events(u"client_leave"_s, u"proctor-103"_s).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return examineeRoom->room()->remoteParticipants().isEmpty(); }))
        << "the examinee's room has no proctor left";
}

// The console closing with the call on: the view goes, the room's last
// holder, while the join is under way or while it shows the camera. Letting
// go of the room leaves it, and leaving at once announces the room's new
// state and fails a join under way; none of that may reach the view being
// destroyed, whose members are going one by one (the shown track's pointer
// among them, which, assigned once destroyed, frees the publication's
// tracking data a second time and corrupts the heap).
TEST_F(ConsoleRoomTest, AViewDestroyedInACallLeavesTheRoomAndHearsNothingAsItGoes)
{
    const struct
    {
        const char *moment;
        bool (*reached)(const ExamRoom &);
    } moments[] = {
        {"joining", [](const ExamRoom &view) { return view.loading(); }},
        {"showing the camera", [](const ExamRoom &view) { return view.hasVideo(); }},
    };
    for (const auto &entry : moments) {
        SCOPED_TRACE(entry.moment);
        const auto reached = entry.reached;
        QVideoSink sink;
        auto view = std::make_unique<ExamRoom>();
        view->setVideoSink(&sink);
        view->toggleCall();
        ASSERT_TRUE(waitUntil([&] { return reached(*view); }));
        const QSignalSpy changed(view.get(), &ExamRoom::changed);
        const QSignalSpy failed(view.get(), &ExamRoom::failed);

        const MessageCatcher messages;
        view.reset();
        EXPECT_EQ(changed.count(), 0) << "the view heard the room while it was destroyed";
        EXPECT_EQ(failed.count(), 0);
        EXPECT_FALSE(proctor->container.exists(roomLivekitProviderFor(RoomType::Private)))
            << "the room goes with its last holder";
        EXPECT_TRUE(waitUntil([&] { return examineeRoom->room()->remoteParticipants().isEmpty(); }))
            << "the examinee's room has no proctor left";
        // (Leaving while the join is under way may warn of the signal
        // socket, which is not the view's to answer for.)
        const QStringList warnings = messages.warnings();
        EXPECT_TRUE(warnings.filter(u"Error connecting to room"_s).isEmpty()) << "the view answered the join";
        EXPECT_TRUE(warnings.filter(u"shared QObject was deleted directly"_s).isEmpty());
    }
    EXPECT_FALSE(fake.events(u"client_leave"_s, u"proctor-103"_s).isEmpty()) << "the proctor left the room";
}

} // namespace
