// Evidence video drawn into a real Qt Quick scene: an X server without a
// screen (Xvfb) and Mesa's OpenGL, the scene graph a desktop without a GPU
// driver runs.
#include "LitShare.h"
#include "TestClip.h"
#include "Wait.h"

#include "features/console/media/MpvPlayer.h"
#include "features/console/media/MpvVideoItem.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

void runEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    waitUntil([&] { return deadline.hasExpired(); });
}

} // namespace

// The card makes the player first and its surface afterwards; mpv shows
// video only through a drawing context made before the file loads, so the
// player must wait for the surface. The full-screen view then shows the
// same player beside the card: mpv allows one drawing context per decoder.
TEST(EvidenceVideoRenderTest, APlayerDrawsIntoItsFirstSurfaceAndASecondOneBesideIt)
{
    MpvPlayer::initialiseBackend();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString clip = folder.filePath(u"clip.mp4"_s);
    ASSERT_TRUE(makeTestClip(clip));

    QQuickWindow window;
    window.resize(640, 180);
    window.setColor(Qt::black);
    window.show();
    ASSERT_EQ(MpvPlayer::outputForScreen(), MpvPlayer::Output::Render) << "no OpenGL scene on this display";

    MpvPlayer player(MpvPlayer::Output::Render);
    std::optional<std::optional<QString>> opened;
    player.open(clip, [&opened](const std::optional<QString> &error) { opened = error; });
    runEventsFor(500);
    EXPECT_FALSE(opened.has_value()) << "loaded with nowhere to draw";

    auto *item = new MpvVideoItem(window.contentItem());
    item->setSize(QSizeF(320, 180));
    item->setPlayer(&player);
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    ASSERT_EQ(*opened, std::nullopt) << opened->value_or(QString()).toStdString();
    ASSERT_TRUE(waitUntil([&] { return player.aspectRatio() > 0; }));
    EXPECT_NEAR(player.aspectRatio(), 16.0 / 9.0, 0.01);

    player.play();
    const QRect cardArea(0, 0, 320, 180);
    const QRect fullScreenArea(320, 0, 320, 180);
    double share = 0;
    EXPECT_TRUE(waitUntil([&] {
        share = litShare(window.grabWindow().copy(cardArea));
        return share > 0.5;
    })) << "card lit share "
        << share;
    EXPECT_LT(litShare(window.grabWindow().copy(fullScreenArea)), 0.05);

    auto *fullScreen = new MpvVideoItem(window.contentItem());
    fullScreen->setPosition(fullScreenArea.topLeft());
    fullScreen->setSize(fullScreenArea.size());
    fullScreen->setPlayer(&player);
    EXPECT_TRUE(waitUntil([&] {
        share = litShare(window.grabWindow().copy(fullScreenArea));
        return share > 0.5;
    })) << "second surface lit share "
        << share;
    EXPECT_GT(litShare(window.grabWindow().copy(cardArea)), 0.5);
    ASSERT_TRUE(waitUntil([&] { return player.ended(); }));

    player.dispose();
    runEventsFor(100);
    EXPECT_EQ(player.handle(), nullptr);
}
