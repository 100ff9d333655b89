/*
 * Tests ExamRoom's camera, microphone and screen-share toggles against the local ExamService.
 * SetUp logs in, makes the test container current and keeps the user and exam providers watched.
 * select then picks an exam and an examinee. Each toggle POSTs to
 * /environment/admin/request-media, and requested() reads back the types the service heard for one
 * student id. A flag flips only once its request succeeds; a missing exam or a failing answer
 * emits failed instead.
 */
#include "ExamService.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "features/console/room/ExamRoom.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The room view's media requests, against the local exam service, before
// the proctor joins the room: they address the selected examinee.
class ExamRoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Translator is initialised because the failure texts are compared with Translator::t.
        ASSERT_TRUE(service.isReady());
        Translator::instance().initialise();
        env = std::make_unique<TestContainer>(service);
        // Made current so that code looking up the current container sees this test's one.
        ProviderContainer::setCurrent(&env->container);
        const QJsonObject tokens = service.issueTokens(u"3234567890"_s);
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, tokens[u"accessToken"_s].toString()));
        // The subscriptions are kept as fields so the selections made through them last for the
        // whole test.
        users = env->container.watch(userProviderProvider);
        exams = env->container.watch(examProviderProvider);
    }

    void TearDown() override
    {
        // Released while their container is still current; clearing it comes last.
        exams.release();
        users.release();
        ProviderContainer::setCurrent(nullptr);
    }

    void select(qint64 examId, qint64 userId)
    {
        // Only the ids are set; the rest of each model stays default.
        ExamModel exam;
        exam.id = examId;
        exams.get<ExamProvider>()->selectExam(exam);
        UserModel user;
        user.id = userId;
        users.get<UserProvider>()->selectUser(user);
    }

    // The media types the service heard for this examinee, in order.
    QStringList requested(qint64 userId) const
    {
        QStringList types;
        for (const QJsonValue entry : service.requestsTo(u"/environment/admin/request-media"_s)) {
            const QJsonObject body = entry.toObject().value(u"body"_s).toObject();
            // Only studentId is matched; the exam id in the body is not checked.
            if (body.value(u"studentId"_s).toInteger() == userId)
                types.append(body.value(u"type"_s).toString());
        }
        return types;
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ProviderSubscription users;
    ProviderSubscription exams;
};

} // namespace

TEST_F(ExamRoomTest, EachSuccessfulRequestFlipsItsFlag)
{
    // Exam 101 and examinee 102, so every request carries studentId 102.
    select(101, 102);
    ExamRoom room;
    // Before joining: camera and microphone on, screen share off.
    EXPECT_TRUE(room.cameraOn());
    EXPECT_TRUE(room.microphoneOn());
    EXPECT_FALSE(room.screenShareOn());
    EXPECT_FALSE(room.connected());
    EXPECT_FALSE(room.hasVideo());

    room.toggleCamera();
    // The flag changes only after the service answers, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return !room.cameraOn(); }));
    room.toggleCamera();
    ASSERT_TRUE(waitUntil([&] { return room.cameraOn(); }));
    room.toggleMicrophone();
    ASSERT_TRUE(waitUntil([&] { return !room.microphoneOn(); }));
    room.toggleScreenShare();
    ASSERT_TRUE(waitUntil([&] { return room.screenShareOn(); }));
    // Turning something off sends its type with _off; turning screen share on sends "screen".
    EXPECT_EQ(requested(102), (QStringList{u"camera_off"_s, u"camera"_s, u"mic_off"_s, u"screen"_s}));
}

TEST_F(ExamRoomTest, RequestsWithoutAnExamOrWithFailingAnswersLeaveTheFlags)
{
    // Only an examinee is selected, with no exam.
    UserModel user;
    user.id = 102;
    users.get<UserProvider>()->selectUser(user);
    ExamRoom room;
    QSignalSpy failed(&room, &ExamRoom::failed);
    room.toggleCamera();
    // Without an exam, failed is emitted at once and no wait is needed.
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().first().toString(), Translator::instance().t(u"console.room.error_user_not_selected"_s));
    EXPECT_TRUE(room.cameraOn());

    select(101, 102);
    // The service fails just the next media request (times 1), with status 500.
    service.addScenario({{"path", "/environment/admin/request-media"},
                         {"method", "POST"},
                         {"status", 500},
                         {"body", QJsonObject{{"message", "broken"}}},
                         {"times", 1}});
    room.toggleMicrophone();
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 2; }));
    EXPECT_EQ(failed.last().first().toString(), Translator::instance().t(u"console.room.error_microphone_toggle"_s));
    // The failed request leaves the flag as it was.
    EXPECT_TRUE(room.microphoneOn());
}
