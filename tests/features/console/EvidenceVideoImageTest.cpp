// Evidence video drawn as images (mpv's software render API), the way the
// Windows program shows it: here in an offscreen window with Qt Quick's
// software back end, the scene the Windows tests run under Wine.
#include "LitShare.h"
#include "TestClip.h"
#include "Wait.h"

#include "features/console/media/MpvImageItem.h"
#include "features/console/media/MpvImageRenderer.h"
#include "features/console/media/MpvPlayer.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

MpvImageItem *showPlayer(QQuickWindow &window, MpvPlayer &player, QRect area)
{
    auto *item = new MpvImageItem(window.contentItem());
    item->setPosition(area.topLeft());
    item->setSize(area.size());
    item->setPlayer(&player);
    return item;
}

} // namespace

// The player waits for its drawing thread's context before loading; the
// frames then reach the window and change as the clip plays, and a second
// item (the full-screen view) shows the same images beside the card.
TEST(EvidenceVideoImageTest, ImagesOfAPlayingClipReachTheSceneAndChange)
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
    ASSERT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

    MpvPlayer player(MpvPlayer::Output::Image);
    EXPECT_TRUE(player.rendersFrames());
    EXPECT_TRUE(player.drawsImages());
    std::optional<std::optional<QString>> opened;
    player.open(clip, [&opened](const std::optional<QString> &error) { opened = error; });
    const QRect cardArea(0, 0, 320, 180);
    const QRect fullScreenArea(320, 0, 320, 180);
    showPlayer(window, player, cardArea);
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    ASSERT_EQ(*opened, std::nullopt) << opened->value_or(QString()).toStdString();

    // The paused first frame is drawn before anything plays.
    double share = 0;
    EXPECT_TRUE(waitUntil([&] {
        share = litShare(window.grabWindow().copy(cardArea));
        return share > 0.5;
    })) << "card lit share "
        << share;
    EXPECT_LT(litShare(window.grabWindow().copy(fullScreenArea)), 0.05);

    const QImage first = window.grabWindow().copy(cardArea);
    player.play();
    EXPECT_TRUE(waitUntil([&] { return window.grabWindow().copy(cardArea) != first; })) << "the frames do not change";

    showPlayer(window, player, fullScreenArea);
    EXPECT_TRUE(waitUntil([&] {
        share = litShare(window.grabWindow().copy(fullScreenArea));
        return share > 0.5;
    })) << "second item lit share "
        << share;
    ASSERT_TRUE(waitUntil([&] { return player.ended(); }));

    const QPointer<MpvImageRenderer> renderer = player.imageRenderer().get();
    player.dispose();
    EXPECT_EQ(player.imageRenderer(), nullptr);
    // Its thread frees mpv's context and the renderer goes, without the UI
    // thread waiting for it.
    EXPECT_TRUE(waitUntil([&] { return renderer.isNull(); }));
    EXPECT_EQ(player.handle(), nullptr);
    // Nothing is drawn once the player is gone.
    EXPECT_TRUE(waitUntil([&] { return litShare(window.grabWindow()) < 0.05; }));
}

// As the application closes (MpvImageRenderer::stopAll, one of its post
// routines) while two clips play: the renderer whose player has just let it
// go, its thread still drawing, is stopped, waited for and deleted; the one
// still owned stops drawing, keeps its last image and goes with its player
// afterwards without a wait. An item that goes while its player plays
// leaves the other drawing.
TEST(EvidenceVideoImageTest, ClosingWhileClipsPlayStopsEveryRendererInOrder)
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
    const QRect owned(320, 0, 320, 180);
    MpvPlayer releasing(MpvPlayer::Output::Image);
    MpvPlayer keeping(MpvPlayer::Output::Image);
    int opened = 0;
    for (MpvPlayer *player : {&releasing, &keeping})
        player->open(clip, [&opened](const std::optional<QString> &error) { opened += error ? 100 : 1; });
    MpvImageItem *goes = showPlayer(window, releasing, QRect(0, 0, 320, 180));
    showPlayer(window, keeping, owned);
    ASSERT_TRUE(waitUntil([&] { return opened >= 2; }));
    ASSERT_EQ(opened, 2);
    releasing.play();
    keeping.play();
    delete goes;
    const QImage playing = window.grabWindow().copy(owned);
    EXPECT_TRUE(waitUntil([&] { return window.grabWindow().copy(owned) != playing; }))
        << "the other item does not draw";

    const QPointer<MpvImageRenderer> letGo = releasing.imageRenderer().get();
    const QPointer<QThread> letGoThread = letGo->thread();
    const QPointer<MpvImageRenderer> kept = keeping.imageRenderer().get();
    const QPointer<QThread> keptThread = kept->thread();
    releasing.dispose();
    MpvImageRenderer::stopAll();
    EXPECT_TRUE(letGo.isNull());
    EXPECT_TRUE(letGoThread.isNull());
    ASSERT_FALSE(kept.isNull());
    ASSERT_FALSE(keptThread.isNull());
    EXPECT_TRUE(keptThread->isFinished());
    EXPECT_FALSE(kept->image().isNull());

    keeping.dispose();
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(keptThread.isNull());
    EXPECT_EQ(keeping.handle(), nullptr);
}
