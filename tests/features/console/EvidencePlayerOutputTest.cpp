// The evidence player on a real screen whose scene is drawn in software, as
// the client draws it where OpenGL would run on the processor: mpv's OpenGL
// render API has no OpenGL scene to draw into, so the player draws images.
#include "LitShare.h"
#include "TestClip.h"
#include "Wait.h"

#include "features/console/media/MpvImageItem.h"
#include "features/console/media/MpvPlayer.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

TEST(EvidencePlayerOutputTest, ASoftwareSceneOnARealScreenGetsImagesThatReachTheWindow)
{
    MpvPlayer::initialiseBackend();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString clip = folder.filePath(u"clip.mp4"_s);
    ASSERT_TRUE(makeTestClip(clip));

    QQuickWindow window;
    window.resize(320, 180);
    window.setColor(Qt::black);
    window.show();
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    ASSERT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    ASSERT_EQ(MpvPlayer::outputForScreen(), MpvPlayer::Output::Image);

    MpvPlayer player(MpvPlayer::outputForScreen());
    std::optional<std::optional<QString>> opened;
    player.open(clip, [&opened](const std::optional<QString> &error) { opened = error; });
    auto *item = new MpvImageItem(window.contentItem());
    item->setSize(QSizeF(320, 180));
    item->setPlayer(&player);
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    ASSERT_EQ(*opened, std::nullopt) << opened->value_or(QString()).toStdString();
    double share = 0;
    EXPECT_TRUE(waitUntil([&] {
        share = litShare(window.grabWindow());
        return share > 0.5;
    })) << "lit share "
        << share;
    player.dispose();
}
