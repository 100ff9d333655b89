/*
 * Checks, without a live server, how RoomLivekitProvider orders video tiles and how it behaves
 * when joining fails or media is requested too early. Participants are built from Someone
 * descriptions by make(), and tiles() flattens the result of orderTracks into short strings that
 * the cases compare against. TileOrderTest checks each OrderCase in the listed room order and then
 * in every permutation of the remotes. RoomWithoutServerTest gives each room a RecordingCamera and
 * a ManualClock, so the tests can show the camera was not touched and no timer started, and reads
 * the logged messages back from a MessageCatcher.
 */
#include "ManualClock.h"
#include "TestSupport.h"
#include "Wait.h"

#include "features/environment/domain/liveroom/RoomLivekitProvider.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <algorithm>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

using Source = LiveTrackPublication::Source;
using Kind = LiveTrackPublication::Kind;

// A fixed instant that every offset in Someone is added to, so join and speaking times never
// depend on the wall clock.
const QDateTime t0 = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);

// A participant as the room would present it, made without a server.
struct Someone
{
    QString identity;
    bool speaking = false;
    double level = 0;
    std::optional<int> spokeAtS; // when it last spoke, seconds after t0
    int joinedAtS = 0;
    QList<Source> video = {Source::Camera};
};

// When spokeAtS is set, a first setSpeaking call passes that moment as a speaking event; the
// second call then sets whether it speaks now, with level 0 when it does not. Each video source
// becomes its own publication, numbered per participant (TR_A_1, TR_A_2), so two cameras give two
// distinct tracks.
LiveParticipant *make(const Someone &who, bool local, QObject *owner)
{
    auto *p = new LiveParticipant(local, owner);
    p->setInfo({u"PA_"_s + who.identity, who.identity, who.identity, {}, t0.addSecs(who.joinedAtS)});
    if (who.spokeAtS)
        p->setSpeaking(true, who.level, t0.addSecs(*who.spokeAtS));
    p->setSpeaking(who.speaking, who.speaking ? who.level : 0, who.spokeAtS ? t0.addSecs(*who.spokeAtS) : t0);
    int n = 0;
    for (Source source : who.video)
        p->addPublication(new LiveTrackPublication(u"TR_%1_%2"_s.arg(who.identity).arg(++n), {}, Kind::Video, source));
    return p;
}

// "A" for a camera tile of A, "A/screen" for its screen share.
QStringList tiles(const QList<ParticipantTrack> &tracks)
{
    QStringList out;
    for (const ParticipantTrack &t : tracks)
        out << t.participant->identity() + (t.type == ParticipantTrackType::kScreenShare ? u"/screen"_s : QString());
    return out;
}

// The name serves as the generated test name and, when it starts with "tie", turns off the
// permutation check.
struct OrderCase
{
    const char *name;
    QList<Someone> remotes; // in the room's order
    std::optional<Someone> local;
    QStringList expected;
};

class TileOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(TileOrderTest, TilesComeInTheRoomViewsOrder)
{
    const OrderCase &c = GetParam();
    QObject owner;
    QList<LiveParticipant *> remotes;
    for (const Someone &who : c.remotes)
        remotes << make(who, false, &owner);
    LiveParticipant *local = c.local ? make(*c.local, true, &owner) : nullptr;
    EXPECT_EQ(tiles(RoomLivekitProvider::orderTracks(remotes, local)), c.expected);

    // A strict weak ordering gives the same tiles whatever order the room
    // lists its participants in, as long as no two tie.
    if (QString::fromLatin1(c.name).startsWith(u"tie"))
        return;
    // next_permutation only visits every ordering when it starts from the sorted one; sorting the
    // pointers gives that start, so three remotes are checked in all 6 orders.
    std::sort(remotes.begin(), remotes.end());
    do {
        EXPECT_EQ(tiles(RoomLivekitProvider::orderTracks(remotes, local)), c.expected) << "room order changed";
    } while (std::next_permutation(remotes.begin(), remotes.end()));
}

// Names each instance after its case, so a failure reads as, for example,
// Cases/TileOrderTest.TilesComeInTheRoomViewsOrder/louder_speaker_first.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileOrderTest,
    ::testing::Values(
        OrderCase{"louder_speaker_first", {{u"A"_s, true, 0.2, 5}, {u"B"_s, true, 0.5, 5}}, {}, {u"B"_s, u"A"_s}},
        OrderCase{"tie_equal_levels_keep_the_rooms_order",
                  {{u"A"_s, true, 0.5, 5}, {u"B"_s, true, 0.5, 5}},
                  {},
                  {u"A"_s, u"B"_s}},
        OrderCase{"latest_to_have_spoken_first",
                  {{u"A"_s, false, 0, 5}, {u"B"_s, false, 0, 9}, {u"C"_s, false, 0, {}}},
                  {},
                  {u"B"_s, u"A"_s, u"C"_s}},
        // Every camera tile's participant has video, so joining decides.
        OrderCase{"earliest_to_join_first",
                  {{u"A"_s, false, 0, {}, 30},
                   {u"B"_s, false, 0, {}, 10, {Source::ScreenShare, Source::Camera}},
                   {u"C"_s, false, 0, {}, 20}},
                  {},
                  {u"B/screen"_s, u"B"_s, u"C"_s, u"A"_s}},
        // The three rules of a comparison by pairs would go round in a
        // circle here (A before B by level, B before C and C before A by
        // the time they last spoke).
        OrderCase{"speakers_before_those_who_spoke_later",
                  {{u"C"_s, false, 0, 7}, {u"B"_s, true, 0.2, 9}, {u"A"_s, true, 0.5, 3}},
                  {},
                  {u"A"_s, u"B"_s, u"C"_s}},
        OrderCase{"screen_shares_first_and_the_local_camera_last",
                  {{u"A"_s, true, 0.9, 5}, {u"B"_s, false, 0, {}, 0, {Source::Camera, Source::ScreenShare}}},
                  Someone{u"me"_s, true, 1.0, 9, 0, {Source::Camera, Source::ScreenShare}},
                  {u"B/screen"_s, u"me/screen"_s, u"A"_s, u"B"_s, u"me"_s}},
        OrderCase{"two_cameras_two_tiles_and_no_video_no_tile",
                  {{u"A"_s, false, 0, {}, 0, {Source::Camera, Source::Camera}}, {u"B"_s, true, 0.5, 5, 0, {}}},
                  {},
                  {u"A"_s, u"A"_s}}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

// Completes every call at once with success and keeps its name, so a test can tell whether the
// provider disposed or initialised the camera, and in which order.
class RecordingCamera : public SessionCamera
{
public:
    void disposeCamera(SessionDone done) override
    {
        calls << u"dispose"_s;
        done(success(Unit{}));
    }
    void initializeCamera(SessionDone done) override
    {
        calls << u"initialize"_s;
        done(success(Unit{}));
    }
    QStringList calls;
};

class RoomWithoutServerTest : public ::testing::Test
{
protected:
    // Turns on the debug messages of the exam category, so lines logged at debug level reach the
    // catcher too.
    void SetUp() override { QLoggingCategory::setFilterRules(u"exam.debug=true"_s); }

    RoomLivekitProvider *makeRoom()
    {
        auto camera = std::make_shared<RecordingCamera>();
        holder = camera.get();
        // The lambda's copy of the shared pointer keeps the camera alive after makeRoom returns,
        // for as long as the lambda is kept; holder is only a raw view for the checks.
        Acquire<SessionCamera> acquire = [camera] { return camera; };
        room = std::make_unique<RoomLivekitProvider>(RoomType::Private, acquire, &clock);
        return room.get();
    }

    ManualClock clock;
    RecordingCamera *holder = nullptr;
    std::unique_ptr<RoomLivekitProvider> room;
    MessageCatcher catcher;
};

TEST_F(RoomWithoutServerTest, JoiningWithoutCredentialsConnectsNothingAndEndsLoading)
{
    RoomLivekitProvider *r = makeRoom();
    QList<bool> loading;
    QObject::connect(r, &Notifier::stateChanged, [&] { loading << r->state().loading; });
    std::optional<Result<Unit>> outcome;
    // With neither url nor token the callback runs before connectRoom returns, since the outcome
    // is checked with no wait; Left is the failure side.
    r->connectRoom(std::nullopt, std::nullopt, [&](const Result<Unit> &result) { outcome = result; });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->isLeft());
    EXPECT_TRUE(loading.contains(true));
    EXPECT_FALSE(r->state().loading);
    EXPECT_FALSE(r->state().connected);
    EXPECT_EQ(r->room()->connectionState(), LiveRoom::ConnectionState::Disconnected);
    EXPECT_TRUE(catcher.contains(u"ERROR: url null, token null"_s));
}

TEST_F(RoomWithoutServerTest, AHalfCredentialFailsWithoutTheTokenInAnyLogLine)
{
    RoomLivekitProvider *r = makeRoom();
    const QString token = u"eyJ-secret-room-token"_s;
    std::optional<Result<Unit>> outcome;
    // Only the token is given; here the outcome may arrive later, so it is waited for before every
    // caught line is searched for the token.
    r->connectRoom(token, std::nullopt, [&](const Result<Unit> &result) { outcome = result; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->isLeft());
    EXPECT_FALSE(r->state().loading);
    EXPECT_TRUE(catcher.contains(u"Error connecting to room: "_s));
    for (const auto &message : catcher.messages())
        EXPECT_FALSE(message.text.contains(token)) << message.text.toStdString();
}

TEST_F(RoomWithoutServerTest, AMediaRequestBeforeTheRoomHasALocalParticipantOnlyLogs)
{
    RoomLivekitProvider *r = makeRoom();
    // Three requests, so three "No local participant found" lines are expected, one each.
    for (RequestMediaType type : {RequestMediaType::CAMERA, RequestMediaType::MIC, RequestMediaType::SCREEN_OFF})
        r->handleMediaRequest({type});
    ASSERT_TRUE(drainEvents());
    int logged = 0;
    for (const auto &message : catcher.messages())
        logged += message.text == u"No local participant found"_s;
    EXPECT_EQ(logged, 3);
    EXPECT_TRUE(holder->calls.isEmpty()) << "the pre-exam camera was not touched";
    // Zero running timers on the manual clock shows that no camera timer was started by any of the
    // requests.
    EXPECT_EQ(clock.activeCount(), 0) << "no camera timer started";
    EXPECT_TRUE(r->state().participantTracks.isEmpty());
}

} // namespace
