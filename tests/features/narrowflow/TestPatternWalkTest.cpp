#include "TestPatternWalk.h"

#include <QQuickItem>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

using NarrowFlowTestPatternTest = TestPatternWalk;

} // namespace

TEST_F(NarrowFlowTestPatternTest, TheTestPatternCameraCarriesTheWalkToTheQuestions)
{
    // The stand-ins are what the application finds, not what a test put there.
    ASSERT_NE(qobject_cast<TestPatternCameraBackend *>(container.read(cameraBackendProvider)), nullptr);

    ASSERT_NO_FATAL_FAILURE(walkToTheRoomScan());
    TestPatternCameraController *camera = openTestPattern();
    ASSERT_NE(camera, nullptr);
    // Frames keep coming, and they move.
    const QImage before = camera->latestFrame();
    advance(1000);
    EXPECT_NE(camera->latestFrame(), before);
    showing(u"4-room-scan"_s);

    ASSERT_NO_FATAL_FAILURE(recordTheRoom());
    showing(u"5-room-scan-recorded"_s);
    // The service pushed the face key when the examinee entered, so the
    // room scan leads on to the waiting step. The send button shows once the
    // real compressor is done with the test pattern's recording.
    ASSERT_TRUE(
        waitUntil([&] { return container.read(environmentSocketServiceProvider)->state().faceKey.has_value(); }));
    click(find(u"sendButton"_s));
    ASSERT_NO_FATAL_FAILURE(reachTheWaitingStep());
    // The waiting step's face scanner opens the front camera: the pattern again.
    ASSERT_NE(openTestPattern(), nullptr);
    QQuickItem *wait = find(u"waitingButton"_s);
    ASSERT_TRUE(waitUntil([&] { return clock->activeIntervals().contains(10'000); }));
    advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return wait->property("text").toString() == u"ورود به آزمون"_s; }));
    showing(u"6-waiting"_s);
    click(wait);

    ASSERT_TRUE(reaches(u"/examQuestionRoute"_s));
    ASSERT_NE(find(u"examQuestionMobile"_s), nullptr);
    // The questions are drawn half a second after the page opens.
    QQuickItem *progress = find(u"progressText"_s);
    const QString none = u"/ "_s + Translator::instance().number(0);
    ASSERT_TRUE(waitUntil([&] {
        if (!progress->property("text").toString().endsWith(none))
            return true;
        advance(1000);
        return false;
    })) << "no question is drawn";
    EXPECT_TRUE(progress->property("text").toString().startsWith(Translator::instance().number(1) + u" / "_s));
    showing(u"7-questions"_s);

    EXPECT_EQ(routes, (QStringList{u"home"_s, u"/commitmentRoute"_s, u"/permissionRoute"_s, u"/appAnalyzerRoute"_s,
                                   u"/examDetailRoute"_s, u"/roomScannerRoute"_s, u"/waitingPageMobileRoute"_s,
                                   u"/examQuestionRoute"_s}));
    // The room video went out: the pattern's recording, compressed to MP4.
    const QJsonArray uploaded = service.roomVideos();
    ASSERT_EQ(uploaded.size(), 1);
    EXPECT_EQ(uploaded[0][u"contentType"_s].toString(), u"video/mp4"_s);
    EXPECT_GT(uploaded[0][u"size"_s].toInt(), 0);
    EXPECT_EQ(qmlWarnings().toStdString(), "");
}
