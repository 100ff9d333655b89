/*
 * Tests the mpv player with no output surface (Output::Null) and the cached video file. The tests
 * check that libmpv is mapped only once a first video opens, and that a generated clip opens
 * paused, reports 16:9, plays, pauses and ends. They also check that a file that is no video
 * reports an error, and that EvidenceVideoFile puts a download at its final path only on commit.
 * Each open reports through a callback with an optional error, and the tests poll with waitUntil
 * until it has run.
 */
#include "TestClip.h"
#include "Wait.h"

#include "features/console/media/EvidenceVideoFile.h"
#include "features/console/media/MpvPlayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// Whether a library whose file name starts with `name` is mapped into this process.
bool libraryMapped(const QByteArray &name)
{
    // Each line of the kernel's per-process map ends with the mapped file's path; where this file
    // cannot be opened, the function answers false.
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // The text after the last slash is the file name; a line with no slash gives lastIndexOf
        // -1, so the whole line is tested. A line ending in /usr/lib/libmpv.so yields libmpv.so,
        // which matches.
        if (line.mid(line.lastIndexOf('/') + 1).startsWith(name))
            return true;
    }
    return false;
}

} // namespace

// First in the file: the library must not be there before any video opened.
TEST(EvidenceVideoTest, LibmpvLoadsWithTheFirstVideoNotWithTheApplication)
{
    // No initialiseBackend call comes before this open, so opening alone has to be enough here.
    EXPECT_FALSE(libraryMapped("libmpv.so"));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString clip = folder.filePath(u"clip.mp4"_s);
    ASSERT_TRUE(makeTestClip(clip));
    MpvPlayer player(MpvPlayer::Output::Null);
    std::optional<std::optional<QString>> opened;
    // opened stays empty until the callback runs; its inner value is nullopt on success or holds
    // the error text.
    player.open(clip, [&opened](const std::optional<QString> &error) { opened = error; });
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    EXPECT_EQ(*opened, std::nullopt);
    EXPECT_TRUE(libraryMapped("libmpv.so"));
}

TEST(EvidenceVideoTest, PlaysAClipToItsEndAndReportsItsAspectRatio)
{
    MpvPlayer::initialiseBackend();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString clip = folder.filePath(u"clip.mp4"_s);
    ASSERT_TRUE(makeTestClip(clip));

    MpvPlayer player(MpvPlayer::Output::Null);
    std::optional<std::optional<QString>> opened;
    player.open(clip, [&opened](const std::optional<QString> &error) { opened = error; });
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    ASSERT_EQ(*opened, std::nullopt);
    EXPECT_TRUE(player.initialised());
    // Opened paused, until the proctor presses play.
    EXPECT_FALSE(player.playing());
    // The ratio is polled until positive; the clip is 320x180, and 320/180 = 1.777…, which is
    // within 0.01 of 16/9.
    ASSERT_TRUE(waitUntil([&] { return player.aspectRatio() > 0; }));
    EXPECT_NEAR(player.aspectRatio(), 16.0 / 9.0, 0.01);

    player.play();
    EXPECT_TRUE(waitUntil([&] { return player.playing(); }));
    player.pause();
    EXPECT_TRUE(waitUntil([&] { return !player.playing(); }));
    // From pause, the toggle resumes, and the two-second clip runs to its end, where playing turns
    // false again.
    player.togglePlayback();
    ASSERT_TRUE(waitUntil([&] { return player.ended(); }));
    EXPECT_FALSE(player.playing());

    // Both checks run right after dispose with no wait, so for this output the handle is gone at
    // once.
    player.dispose();
    EXPECT_FALSE(player.initialised());
    EXPECT_EQ(player.handle(), nullptr);
}

TEST(EvidenceVideoTest, AFileThatIsNoVideoFailsToOpen)
{
    MpvPlayer::initialiseBackend();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"video_1.mp4"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video");
    file.close();

    MpvPlayer player(MpvPlayer::Output::Null);
    std::optional<std::optional<QString>> opened;
    player.open(path, [&opened](const std::optional<QString> &error) { opened = error; });
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    EXPECT_NE(*opened, std::nullopt);
    // A failed open leaves the player uninitialised.
    EXPECT_FALSE(player.initialised());
}

TEST(EvidenceVideoTest, TheCachedFileAppearsOnlyWhenComplete)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"video_7.mp4"_s);
    QString error;

    // A download that breaks off leaves nothing behind, not even a part.
    EvidenceVideoFile broken(path);
    ASSERT_TRUE(broken.begin({}, &error));
    ASSERT_TRUE(broken.write("half", &error));
    // While the body is being written, nothing exists at the final path.
    EXPECT_FALSE(QFile::exists(path));
    broken.abandon();
    EXPECT_FALSE(QFile::exists(path));
    // The empty folder shows that abandon also removed the partial file.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // A complete one is renamed into place.
    const QByteArray whole = QByteArray("\0\0\0\x18", 4) + "ftypisom" + "whole";
    EvidenceVideoFile complete(path);
    ASSERT_TRUE(complete.begin({}, &error));
    ASSERT_TRUE(complete.write(whole, &error));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(complete.commit(&error)) << error.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), whole);

    // A body past the bound is refused.
    EvidenceVideoFile large(folder.filePath(u"video_8.mp4"_s), 8);
    ASSERT_TRUE(large.begin({}, &error));
    ASSERT_TRUE(large.write("1234", &error));
    // With a bound of 8, the first 4 bytes fit, but 5 more would make 9, so this write is refused.
    EXPECT_FALSE(large.write("56789", &error));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"video_8.mp4"_s)));
}
