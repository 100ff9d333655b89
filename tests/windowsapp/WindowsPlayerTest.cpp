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
#include <QProcess>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The argument that makes the program end as the client does with a clip
// playing, followed by the order: "released" or "owned".
constexpr char closeWhilePlayingArgument[] = "--close-while-playing";

// The client's end with the clip playing and its frames changing, in the
// order the client tears down (the scene, the QML engine with the players,
// then the application): with "released" the player lets its renderer go
// just before the application closes, its thread still drawing; with
// "owned" the player outlives the application. Either way the renderer's
// thread has ended once the application has gone. Prints "closed" at the end.
int closeWhilePlaying(int argc, char **argv, const QByteArray &order)
{
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    auto window = std::make_unique<QQuickWindow>();
    window->resize(320, 180);
    window->show();
    auto player = std::make_unique<MpvPlayer>(MpvPlayer::outputForScreen());
    std::optional<std::optional<QString>> opened;
    player->open(qEnvironmentVariable("EXAM_TEST_CLIP"),
                 [&opened](const std::optional<QString> &error) { opened = error; });
    auto *item = new MpvImageItem(window->contentItem());
    item->setSize(QSizeF(320, 180));
    item->setPlayer(player.get());
    if (!waitUntil([&] { return opened.has_value(); }) || *opened) {
        std::puts("the clip did not open");
        return 2;
    }
    player->play();
    const QImage first = window->grabWindow();
    if (!waitUntil([&] { return window->grabWindow() != first; })) {
        std::puts("the frames do not change");
        return 3;
    }
    // The renderer's thread, which must not outlive the application.
    const QPointer<QThread> drawing = player->imageRenderer()->thread();
    window.reset();
    if (order == "released")
        player.reset();
    application.reset();
    if (drawing && !drawing->isFinished()) {
        std::puts("a drawing thread outlived the application");
        return 4;
    }
    player.reset();
    std::puts("closed");
    std::fflush(stdout);
    return 0;
}

} // namespace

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

// The program closing while a clip plays, in a process of its own (this
// program with closeWhilePlayingArgument): the player let go as the
// application closes, and one that outlives it. Each ends with exit code 0
// once everything is gone: no drawing thread left inside mpv, no call into
// a deleted object.
TEST(WindowsPlayerTest, ClosesWhileAClipPlays)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("EXAM_TEST_CLIP")) << "EXAM_TEST_CLIP names no clip";
    for (const QString &order : {u"released"_s, u"owned"_s}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(closeWhilePlayingArgument), order});
        ASSERT_TRUE(child.waitForStarted()) << order.toStdString();
        EXPECT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; })) << order.toStdString();
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << order.toStdString() << ": " << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << order.toStdString() << ": " << output.toStdString();
        EXPECT_TRUE(output.contains("closed")) << order.toStdString() << ": " << output.toStdString();
    }
}

int main(int argc, char **argv)
{
    // The back end the Windows tests draw with under Wine (Direct3D draws
    // nothing there); the player itself does not depend on it.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (argc == 3 && qstrcmp(argv[1], closeWhilePlayingArgument) == 0)
        return closeWhilePlaying(argc, argv, argv[2]);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
