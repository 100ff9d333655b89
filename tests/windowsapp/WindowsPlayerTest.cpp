// The evidence player as the Windows program runs it, under Wine: libmpv's
// software render API drawing a demo evidence clip (the local exam service's
// test pattern, made by the test's script) into a Qt Quick scene drawn with
// the software back end. Its path comes in EXAM_TEST_CLIP.
#include "LitShare.h"
#include "Wait.h"

#include "features/console/media/MpvImageItem.h"
#include "features/console/media/MpvImageRenderer.h"
#include "features/console/media/MpvPlayer.h"

#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

TEST(WindowsPlayerTest, ChoosesImagesOnWindows)
{
    EXPECT_EQ(MpvPlayer::outputForScreen(), MpvPlayer::Output::Image);
}

// The frames reach the scene, change as the clip plays, and the player ends.
TEST(WindowsPlayerTest, FramesOfTheDemoClipReachTheSceneAndChange)
{
    const QString clip = qEnvironmentVariable("EXAM_TEST_CLIP");
    ASSERT_FALSE(clip.isEmpty()) << "EXAM_TEST_CLIP names no clip";
    MpvPlayer::initialiseBackend();

    QQuickWindow window;
    window.resize(320, 180);
    window.setColor(Qt::black);
    window.show();
    ASSERT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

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
    const QImage first = window.grabWindow();
    player.play();
    EXPECT_TRUE(waitUntil([&] { return window.grabWindow() != first; })) << "the frames do not change";
    EXPECT_TRUE(waitUntil([&] { return player.ended(); }));

    const QPointer<MpvImageRenderer> renderer = player.imageRenderer().get();
    player.dispose();
    EXPECT_EQ(player.imageRenderer(), nullptr);
    // Its thread frees mpv's context and the renderer goes, without the UI
    // thread waiting for it.
    EXPECT_TRUE(waitUntil([&] { return renderer.isNull(); }));
}

int main(int argc, char **argv)
{
    // The back end the Windows tests draw with under Wine (Direct3D draws
    // nothing there); the player itself does not depend on it.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
