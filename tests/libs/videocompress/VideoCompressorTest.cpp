/*
 * Tests videocompress::compress end to end: it makes clips with the ffmpeg command-line tool,
 * compresses them, and reads the results back with ffprobe. Each test gets a fresh temporary
 * directory from the fixture, removed afterwards, so any listing of that directory shows only what
 * the test and compress wrote. probe turns ffprobe's flat output into a key-value map, and the
 * tests compare its fields for streams, size, frame rate, frame count, duration and rotation.
 * Failure and cancellation cases check both the Result status and that no output or temporary file
 * is left behind.
 */
#include "videocompress/VideoCompressor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using videocompress::Result;

namespace {

std::string quoted(const fs::path &path)
{
    // Single quotes keep a path with spaces as one shell word in the commands built below.
    return "'" + path.string() + "'";
}

// Returns only what the command writes to standard output; stderr is not captured and the exit
// status is dropped, so a failed popen or command yields an empty or partial string.
std::string run(const std::string &command)
{
    std::string out;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // The loop stops when fread returns 0, at end of stream or on a read error.
        while (const size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// ffmpeg's lavfi sources: a moving test picture and a tone, so the input has
// an audio stream that must not survive.
void makeClip(const fs::path &path, const std::string &size, int rate, double seconds, const std::string &extra = {})
{
    const std::string command = std::string(FFMPEG_EXECUTABLE) + " -v error -y -f lavfi -i testsrc=size=" + size
                                + ":rate=" + std::to_string(rate)
                                + " -f lavfi -i sine=frequency=440:sample_rate=44100 -t " + std::to_string(seconds)
                                + " -c:v libx264 -pix_fmt yuv420p -c:a aac " + extra + " " + quoted(path);
    // A fatal assertion in a void helper returns only from makeClip, so the calling test goes on
    // after a failed clip.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// ffprobe's flat output: `streams.stream.0.width=320` per line.
std::map<std::string, std::string> probe(const fs::path &path)
{
    // -count_frames makes ffprobe decode every frame, so nb_read_frames is the true count that the
    // tests compare with seconds * 2.
    const std::string out = run(
        std::string(FFPROBE_EXECUTABLE) + " -v error -count_frames -show_entries "
        + "stream=codec_type,codec_name,width,height,avg_frame_rate,nb_read_frames:format=duration,format_name "
        + "-show_streams -of flat " + quoted(path));
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < out.size()) {
        // When the last line has no newline, find returns npos and min clamps it to the end; at
        // then passes out.size() and the loop ends.
        const size_t end = std::min(out.find('\n', at), out.size());
        const std::string line = out.substr(at, end - at);
        if (const size_t eq = line.find('='); eq != std::string::npos) {
            std::string value = line.substr(eq + 1);
            // Flat output quotes string values, so codec_name="h264" is stored as h264, while
            // numbers such as width=320 come unquoted and are kept as they are.
            if (value.size() >= 2 && value.front() == '"')
                value = value.substr(1, value.size() - 2);
            // If a key repeats, the last value wins.
            fields[line.substr(0, eq)] = value;
        }
        at = end + 1;
    }
    return fields;
}

std::set<std::string> filesIn(const fs::path &dir)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

class VideoCompressorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "videocompress-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it gets the string's own writable
        // buffer rather than a copy.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(_dir, ignored);
    }

    fs::path _dir;
    // Passed to every compress call that is never meant to be cancelled; nothing sets it.
    std::atomic_bool _noCancel{false};
};

// Whether a library whose file name starts with `name` is mapped into this process.
bool libraryMapped(const std::string &name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // Lines without a path have no '/', so rfind gives npos and npos + 1 wraps to 0, comparing
        // from the start of the line. It is a prefix match, so libavcodec.so also matches
        // libavcodec.so.N.
        if (line.compare(line.rfind('/') + 1, name.size(), name) == 0)
            return true;
    }
    return false;
}

// First in the file: FFmpeg must not be there before anything was compressed.
TEST_F(VideoCompressorTest, FfmpegLoadsWithTheFirstCompressionNotWithTheProgram)
{
    EXPECT_FALSE(libraryMapped("libavcodec.so"));
    const fs::path input = _dir / "input.mp4";
    makeClip(input, "160x120", 10, 1);
    // Empty braces pass the default options.
    const Result result = videocompress::compress(input, _dir / "room.mp4", {}, _noCancel);
    EXPECT_EQ(result.status, Result::Status::Done) << result.error;
    EXPECT_TRUE(libraryMapped("libavcodec.so"));
}

struct ClipCase
{
    const char *what;
    std::string size;
    int rate;
    double seconds;
    std::string extra; // more ffmpeg output options
    int width;         // expected output size
    int height;
    const char *rotation; // the display rotation ffprobe reports, or ""
};

TEST_F(VideoCompressorTest, KeepsTwoFramesPerSecondAndTheDurationWithoutAudio)
{
    // Expected frames are lround(seconds * 2): 4 s gives 8, 2.5 s gives 5. The 1 fps clip has 4
    // frames but must still yield 8, and 1920x1080 scaled to 1280x720 keeps 16:9.
    const ClipCase cases[] = {
        {"small landscape clip, kept at its size", "320x240", 30, 4, "", 320, 240, ""},
        {"1080p is brought down to 720p", "1920x1080", 25, 3, "", 1280, 720, ""},
        {"portrait within the cap keeps its size", "720x1280", 30, 2.5, "", 720, 1280, ""},
        {"a slower input has its frames repeated", "320x240", 1, 4, "", 320, 240, ""},
        {"a phone's display rotation is kept", "320x240", 30, 2, "-metadata:s:v:0 rotate=90", 320, 240, "90"},
    };
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path input = _dir / "input.mp4";
        const fs::path output = _dir / "room.mp4";
        if (c.extra.empty()) {
            makeClip(input, c.size, c.rate, c.seconds);
        } else {
            // ffmpeg writes the rotation tag only when it copies the stream.
            makeClip(_dir / "plain.mp4", c.size, c.rate, c.seconds);
            const std::string remux = std::string(FFMPEG_EXECUTABLE) + " -v error -y -i " + quoted(_dir / "plain.mp4")
                                      + " -c copy " + c.extra + " " + quoted(input);
            ASSERT_EQ(std::system(remux.c_str()), 0);
            fs::remove(_dir / "plain.mp4");
        }
        auto before = probe(input);
        // Confirms the input has an audio stream, so its absence in the output is meaningful.
        ASSERT_EQ(before["streams.stream.1.codec_type"], "audio");

        const Result result = videocompress::compress(input, output, {}, _noCancel);
        ASSERT_EQ(result.status, Result::Status::Done) << result.error;
        EXPECT_TRUE(result.error.empty());

        auto after = probe(output);
        EXPECT_EQ(after["streams.stream.0.codec_type"], "video");
        EXPECT_EQ(after["streams.stream.0.codec_name"], "h264");
        EXPECT_EQ(after.count("streams.stream.1.codec_type"), 0u) << "no second (audio) stream";
        EXPECT_EQ(after["streams.stream.0.avg_frame_rate"], "2/1");
        EXPECT_EQ(after["streams.stream.0.width"], std::to_string(c.width));
        EXPECT_EQ(after["streams.stream.0.height"], std::to_string(c.height));
        EXPECT_EQ(after["streams.stream.0.nb_read_frames"], std::to_string(std::lround(c.seconds * 2)));
        // Half a second of slack on the container duration.
        EXPECT_NEAR(std::stod(after["format.duration"]), c.seconds, 0.5);
        // Without rotation the key is absent; operator[] then inserts an empty string, which
        // matches the "" expected.
        EXPECT_EQ(after["streams.stream.0.side_data_list.side_data.0.rotation"], c.rotation);
        // Only the input and the output may remain, so no temporary file is left behind.
        EXPECT_EQ(filesIn(_dir), (std::set<std::string>{"input.mp4", "room.mp4"})) << "no temporary file left";
        fs::remove(input);
        fs::remove(output);
    }
}

TEST_F(VideoCompressorTest, ACancelledRunLeavesNoFile)
{
    const fs::path input = _dir / "input.mp4";
    const fs::path output = _dir / "room.mp4";
    makeClip(input, "640x480", 30, 30);

    std::atomic_bool cancel{true};
    // Cancelled before it starts, nothing may be written at all.
    EXPECT_EQ(videocompress::compress(input, output, {}, cancel).status, Result::Status::Cancelled);
    EXPECT_EQ(filesIn(_dir), std::set<std::string>{"input.mp4"});

    // Cancelled while it writes: the temporary file beside the output shows
    // that the first frames are encoded.
    cancel = false;
    auto running = std::async(std::launch::async, [&] { return videocompress::compress(input, output, {}, cancel); });
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Spins until a second file appears in the directory, the run finishes, or 60 seconds pass,
    // whichever comes first.
    while (filesIn(_dir).size() < 2 && running.wait_for(std::chrono::seconds(0)) != std::future_status::ready
           && std::chrono::steady_clock::now() < bound)
        std::this_thread::yield();
    cancel = true;
    const Result result = running.get();
    // If the compression finished before cancel was seen, the status would be Done and this
    // message explains the failure.
    EXPECT_EQ(result.status, Result::Status::Cancelled) << "the run ended before it could be cancelled";
    EXPECT_EQ(filesIn(_dir), std::set<std::string>{"input.mp4"});
}

TEST_F(VideoCompressorTest, InputsThatAreNoVideoFailClearlyWithoutAFile)
{
    // 10000 identical bytes, which form no container ffmpeg can open.
    std::ofstream(_dir / "garbage.mp4") << std::string(10000, '\x5a');
    // The temporary stream creates the file with zero bytes.
    std::ofstream(_dir / "empty.mp4").flush();
    const std::string tone = std::string(FFMPEG_EXECUTABLE) + " -v error -y -f lavfi -i sine -t 1 -c:a aac "
                             + quoted(_dir / "tone.m4a");
    ASSERT_EQ(std::system(tone.c_str()), 0);
    makeClip(_dir / "clip.mp4", "160x120", 10, 1);
    // Snapshot of the inputs; every failing case must leave exactly these files, with no output or
    // leftover temporary file.
    const std::set<std::string> inputs = filesIn(_dir);

    struct Case
    {
        const char *what;
        fs::path input;
        fs::path output;
        std::string errorPart;
    };
    // The last case must fail before anything is written, or clip.mp4 itself would be overwritten.
    const Case cases[] = {
        {"missing input", _dir / "missing.mp4", _dir / "out.mp4", "cannot open"},
        {"garbage bytes", _dir / "garbage.mp4", _dir / "out.mp4", "cannot open"},
        {"empty file", _dir / "empty.mp4", _dir / "out.mp4", "cannot open"},
        {"sound only", _dir / "tone.m4a", _dir / "out.mp4", "has no video"},
        {"output folder missing", _dir / "clip.mp4", _dir / "nowhere" / "out.mp4", "cannot write"},
        {"output is the input", _dir / "clip.mp4", _dir / "clip.mp4", "cannot replace its input"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = videocompress::compress(c.input, c.output, {}, _noCancel);
        EXPECT_EQ(result.status, Result::Status::Failed);
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
        EXPECT_EQ(filesIn(_dir), inputs);
    }
    // The audio stream still being there shows that clip.mp4 was not rewritten by any case.
    EXPECT_EQ(probe(_dir / "clip.mp4")["streams.stream.1.codec_type"], "audio") << "the input is untouched";
}

} // namespace
