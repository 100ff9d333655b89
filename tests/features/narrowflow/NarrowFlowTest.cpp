#include "NarrowFlowWalk.h"
#include "Wait.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The walk with the controlled compressor, on to the questions.
using NarrowFlowTest = NarrowFlowWalk;

} // namespace

TEST_F(NarrowFlowTest, FromTheCatalogueToTheQuestionsByTheRealButtons)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheRoomScan());
    ASSERT_NO_FATAL_FAILURE(recordTheRoom());
    ASSERT_TRUE(waitUntil([&] { return rig.compressor->isRunning(); }));
    rig.compressor->finish();
    ASSERT_NO_FATAL_FAILURE(sendTheRoomScan());

    // The waiting step: the first poll 10 s after its start-up finds both
    // keys successful (the room's since the upload); its button starts the exam.
    ASSERT_NO_FATAL_FAILURE(reachTheWaitingStep());
    QQuickItem *wait = find(u"waitingButton"_s);
    ASSERT_TRUE(waitUntil([&] { return clock->activeIntervals().contains(10'000); }));
    advance(10'000);
    ASSERT_TRUE(waitUntil([&] { return wait->property("text").toString() == u"ورود به آزمون"_s; }));
    click(wait);

    ASSERT_TRUE(reaches(u"/examQuestionRoute"_s));
    ASSERT_NE(find(u"examQuestionMobile"_s), nullptr);
    EXPECT_NE(find(u"examShell"_s), nullptr);

    EXPECT_EQ(routes, (QStringList{u"home"_s, u"/commitmentRoute"_s, u"/permissionRoute"_s, u"/appAnalyzerRoute"_s,
                                   u"/examDetailRoute"_s, u"/roomScannerRoute"_s, u"/waitingPageMobileRoute"_s,
                                   u"/examQuestionRoute"_s}));
    ASSERT_TRUE(waitUntil([&] { return sessionTraffic().size() >= 3; }));
    EXPECT_EQ(sessionTraffic(), (QStringList{u"EXAM_ENTERED"_s, u"room upload"_s, u"EXAM_STARTED"_s}));
    EXPECT_EQ(qmlWarnings().toStdString(), "");
}
