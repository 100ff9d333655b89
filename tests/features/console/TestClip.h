#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

namespace exam::testing {

// A two-second 320x180 clip of ffmpeg's colour bars (16:9, 15 fps, H.264),
// made at test time.
inline bool makeTestClip(const QString &path)
{
    using namespace Qt::StringLiterals;
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s, {u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                               u"testsrc=duration=2:size=320x180:rate=15"_s, u"-c:v"_s, u"libx264"_s, u"-pix_fmt"_s,
                               u"yuv420p"_s, u"-y"_s, path});
    return ffmpeg.waitForFinished(60'000) && ffmpeg.exitCode() == 0 && QFile::exists(path);
}

} // namespace exam::testing
