// Compresses a 60-second 720p clip (made at run time by ffmpeg: a moving test
// picture with camera-like noise and a tone) to 2 frames per second without
// audio, round by round beside the ffmpeg command line doing the same with the
// same encoder settings. Two clips: one with B-frames (x264's default) and one
// without (as phone and webcam encoders write them). Prints the medians of the
// wall and processor times, their ratios (above 1: the compressor is faster)
// and the peak resident memory of each, both run as child processes.
#include "videocompress/VideoCompressor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr int rounds = 3;

struct Run
{
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
    bool ok = false;
};

double cpuMsOf(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Waits for a child started at `start` and reads what it cost.
Run waitForChild(pid_t pid, std::chrono::steady_clock::time_point start)
{
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {};
    Run run;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = cpuMsOf(usage);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

Run spawn(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    argv.reserve(args.size() + 1);
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    return waitForChild(pid, start);
}

// In a child process of its own, like ffmpeg, so that both peaks start from a
// fresh process.
Run compressHere(const fs::path &input, const fs::path &output)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        const std::atomic_bool cancel{false};
        const videocompress::Result result = videocompress::compress(input, output, {}, cancel);
        if (result.status != videocompress::Result::Status::Done)
            std::fprintf(stderr, "compression failed: %s\n", result.error.c_str());
        _exit(result.status == videocompress::Result::Status::Done ? 0 : 1);
    }
    return waitForChild(pid, start);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool bench(const std::string &name, const fs::path &dir, const std::vector<std::string> &clipOptions)
{
    const fs::path clip = dir / (name + ".mp4");
    std::vector<std::string> make{FFMPEG_EXECUTABLE,
                                  "-v",
                                  "error",
                                  "-y",
                                  "-f",
                                  "lavfi",
                                  "-i",
                                  "testsrc2=size=1280x720:rate=30,noise=alls=8:allf=t",
                                  "-f",
                                  "lavfi",
                                  "-i",
                                  "sine=frequency=440:sample_rate=48000",
                                  "-t",
                                  "60",
                                  "-c:a",
                                  "aac",
                                  "-c:v",
                                  "libx264",
                                  "-pix_fmt",
                                  "yuv420p"};
    make.insert(make.end(), clipOptions.begin(), clipOptions.end());
    make.push_back(clip.string());
    if (!spawn(make).ok) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return false;
    }
    // The compressor's quality preset 1, spelled out for ffmpeg.
    const fs::path theirs = dir / (name + "-ffmpeg.mp4");
    const std::vector<std::string> ffmpeg{
        FFMPEG_EXECUTABLE, "-v",   "error",     "-y",         "-threads",     "0",       "-i",
        clip.string(),     "-an",  "-vf",       "fps=2",      "-c:v",         "libx264", "-preset",
        "veryfast",        "-crf", "28",        "-g",         "20",           "-bf",     "1",
        "-rc-lookahead",   "5",    "-movflags", "+faststart", theirs.string()};
    const fs::path ours = dir / (name + "-ours.mp4");
    std::vector<double> ourWall, ourCpu, ourPeak, theirWall, theirCpu, theirPeak;
    for (int round = 0; round < rounds; ++round) {
        const Run mine = compressHere(clip, ours);
        const Run other = spawn(ffmpeg);
        if (!mine.ok || !other.ok) {
            std::fprintf(stderr, "a compression failed\n");
            return false;
        }
        ourWall.push_back(mine.wallMs);
        ourCpu.push_back(mine.cpuMs);
        ourPeak.push_back(mine.peakMb);
        theirWall.push_back(other.wallMs);
        theirCpu.push_back(other.cpuMs);
        theirPeak.push_back(other.peakMb);
    }
    std::printf("%s_input_mb: %.1f\n", name.c_str(), double(fs::file_size(clip)) / 1048576.0);
    std::printf("%s_output_kb: %.0f\n", name.c_str(), double(fs::file_size(ours)) / 1024.0);
    std::printf("%s_ffmpeg_output_kb: %.0f\n", name.c_str(), double(fs::file_size(theirs)) / 1024.0);
    std::printf("%s_wall_ms: %.0f\n", name.c_str(), median(ourWall));
    std::printf("%s_ffmpeg_wall_ms: %.0f\n", name.c_str(), median(theirWall));
    std::printf("%s_wall_ratio: %.2f\n", name.c_str(), median(theirWall) / median(ourWall));
    std::printf("%s_cpu_ms: %.0f\n", name.c_str(), median(ourCpu));
    std::printf("%s_ffmpeg_cpu_ms: %.0f\n", name.c_str(), median(theirCpu));
    std::printf("%s_cpu_ratio: %.2f\n", name.c_str(), median(theirCpu) / median(ourCpu));
    std::printf("%s_peak_rss_mb: %.0f\n", name.c_str(), *std::max_element(ourPeak.begin(), ourPeak.end()));
    std::printf("%s_ffmpeg_peak_rss_mb: %.0f\n", name.c_str(), *std::max_element(theirPeak.begin(), theirPeak.end()));
    std::fflush(stdout);
    return true;
}

} // namespace

int main()
{
    std::string pattern = (fs::temp_directory_path() / "videocompress-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path dir = pattern;
    std::printf("rounds: %d\n", rounds);
    const bool ok = bench("bframes", dir, {"-preset", "veryfast", "-crf", "23"})
                    && bench("no_bframes", dir, {"-preset", "veryfast", "-crf", "23", "-bf", "0"});
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return ok ? 0 : 1;
}
