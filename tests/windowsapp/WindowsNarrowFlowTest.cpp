#include "NarrowFlowWalk.h"
#include "Wait.h"

#include "features/roomscan/data/LibavRoomVideoCompressor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The narrow-window walk in the Windows build with the real room video
// compressor on the camera fake's recording: a copy of the clip the test
// script made (EXAM_TEST_CLIP, as Windows records: H.264 and AAC in MP4).
// What the service received is written to EXAM_TEST_ROOM_VIDEO, where the
// script checks it with ffprobe.
class WindowsNarrowFlowTest : public NarrowFlowWalk
{
protected:
    void installRoomScan() override
    {
        const QString clip = qEnvironmentVariable("EXAM_TEST_CLIP");
        ASSERT_TRUE(QFileInfo::exists(clip)) << "no recording to play: " << clip.toStdString();
        rig.install(container, clock, clip, new LibavRoomVideoCompressor);
    }
};

} // namespace

TEST_F(WindowsNarrowFlowTest, TheRoomVideoGoesOutCompressedOnTheWayToTheWaitingStep)
{
    ASSERT_NO_FATAL_FAILURE(walkToTheRoomScan());
    ASSERT_NO_FATAL_FAILURE(recordTheRoom());
    // The send button shows once the compression is done.
    ASSERT_NO_FATAL_FAILURE(sendTheRoomScan());
    ASSERT_NO_FATAL_FAILURE(reachTheWaitingStep());

    EXPECT_EQ(routes, (QStringList{u"home"_s, u"/commitmentRoute"_s, u"/permissionRoute"_s, u"/appAnalyzerRoute"_s,
                                   u"/examDetailRoute"_s, u"/roomScannerRoute"_s, u"/waitingPageMobileRoute"_s}));
    EXPECT_EQ(sessionTraffic(), (QStringList{u"EXAM_ENTERED"_s, u"room upload"_s}));
    // One video went out, and the scan kept no copy of it.
    const QJsonArray uploaded = service.roomVideos();
    ASSERT_EQ(uploaded.size(), 1);
    EXPECT_EQ(uploaded[0][u"contentType"_s].toString(), u"video/mp4"_s);
    EXPECT_TRUE(uploaded[0][u"filename"_s].toString().endsWith(u".mp4"_s));
    const QByteArray video = service.roomVideo(0);
    ASSERT_EQ(video.size(), uploaded[0][u"size"_s].toInt());
    EXPECT_TRUE(QDir(rig.videos.path()).isEmpty());

    QFile out(qEnvironmentVariable("EXAM_TEST_ROOM_VIDEO"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << out.fileName().toStdString();
    EXPECT_EQ(out.write(video), video.size());
    EXPECT_EQ(qmlWarnings().toStdString(), "");
}
