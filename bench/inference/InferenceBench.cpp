// Prints `name: value` lines:
//   vad_*: processor time of voice detection per second of audio on one
//          thread, through the client's detector and through bare ONNX
//          Runtime (the same windows, context and state handling);
//   face_*: load time and resident memory of the two face models, through
//          the client's provider and through bare ONNX Runtime sessions.
// Options: --seconds <audio seconds> (default 60), --rounds <n> (default 5).
#include "ProcessMemory.h"

#include "features/inference/ModelLocator.h"
#include "features/inference/engine/OnnxRuntimeEngine.h"
#include "features/inference/face/FaceVerifyProvider.h"
#include "features/inference/vad/SileroVad.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <onnxruntime_cxx_api.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

constexpr int sampleRate = 16'000;
constexpr int window = 512;
constexpr int context = 64;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void print(const char *name, double value)
{
    std::cout << name << ": " << value << '\n';
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read " << path.toStdString() << '\n';
        std::exit(1);
    }
    return file.readAll();
}

// Audio that makes the model work as it does on a room: quiet noise with
// bursts of a voiced, vowel-like sound.
std::vector<float> roomAudio(int seconds)
{
    std::vector<float> samples(std::size_t(seconds) * sampleRate);
    QRandomGenerator random(17);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const double t = double(k) / sampleRate;
        double value = (random.generateDouble() - 0.5) * 0.01;
        if (std::fmod(t, 4.0) < 2.0) {
            for (int harmonic = 1; harmonic <= 12; ++harmonic)
                value += 0.3 / harmonic * std::sin(2 * M_PI * 140.0 * harmonic * t);
        }
        samples[k] = float(value);
    }
    return samples;
}

// The client's detector, fed in 100 ms chunks as the microphone delivers.
double clientVadCpuMs(const QByteArray &model, const std::vector<float> &audio)
{
    auto runtime = OnnxRuntimeEngine::create();
    auto vad = SileroVad::create(*runtime.right(), model);
    if (vad.isLeft()) {
        std::cerr << vad.left().toStdString() << '\n';
        std::exit(1);
    }
    const double start = threadCpuMs();
    for (std::size_t at = 0; at < audio.size(); at += sampleRate / 10)
        vad.right()->acceptWaveform(
            std::span(audio).subspan(at, std::min<std::size_t>(sampleRate / 10, audio.size() - at)));
    return threadCpuMs() - start;
}

// The same model with the runtime's own C++ API and nothing around it.
double bareVadCpuMs(const QByteArray &model, const std::vector<float> &audio)
{
    Ort::Env env(ORT_LOGGING_LEVEL_WARNING, "bench");
    Ort::SessionOptions options;
    options.SetIntraOpNumThreads(1);
    options.SetInterOpNumThreads(1);
    options.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
    Ort::Session session(env, model.constData(), std::size_t(model.size()), options);
    const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
    std::vector<float> input(context + window, 0.0F);
    std::vector<float> state(std::size_t{2} * 128, 0.0F);
    std::int64_t rate = sampleRate;
    const std::array<std::int64_t, 2> inputShape{1, context + window};
    const std::array<std::int64_t, 3> stateShape{2, 1, 128};
    const std::array<const char *, 3> inputNames{"input", "state", "sr"};
    const std::array<const char *, 2> outputNames{"output", "stateN"};
    float sink = 0;
    const double start = threadCpuMs();
    for (std::size_t at = 0; at + window <= audio.size(); at += window) {
        std::copy(input.end() - context, input.end(), input.begin());
        std::copy_n(audio.begin() + std::ptrdiff_t(at), window, input.begin() + context);
        std::array<Ort::Value, 3> values{
            Ort::Value::CreateTensor<float>(memory, input.data(), input.size(), inputShape.data(), inputShape.size()),
            Ort::Value::CreateTensor<float>(memory, state.data(), state.size(), stateShape.data(), stateShape.size()),
            Ort::Value::CreateTensor<std::int64_t>(memory, &rate, 1, nullptr, 0)};
        auto outputs = session.Run(Ort::RunOptions{nullptr}, inputNames.data(), values.data(), values.size(),
                                   outputNames.data(), outputNames.size());
        sink += outputs[0].GetTensorData<float>()[0];
        const auto *next = outputs[1].GetTensorData<float>();
        std::copy_n(next, state.size(), state.begin());
    }
    const double spent = threadCpuMs() - start;
    if (sink < 0)
        std::cerr << "impossible\n";
    return spent;
}

int run(QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.addOption({u"seconds"_s, u"Seconds of audio for voice detection"_s, u"seconds"_s, u"60"_s});
    parser.addOption({u"rounds"_s, u"Rounds of each measurement"_s, u"rounds"_s, u"5"_s});
    parser.process(app);
    const int seconds = std::max(1, parser.value(u"seconds"_s).toInt());
    const int rounds = std::max(1, parser.value(u"rounds"_s).toInt());

    // Voice detection: alternate the two, so a busy machine weighs on both alike.
    const QByteArray silero = readFile(QStringLiteral(SILERO_MODEL_FILE));
    const std::vector<float> audio = roomAudio(seconds);
    std::vector<double> client;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        client.push_back(clientVadCpuMs(silero, audio) / seconds);
        bare.push_back(bareVadCpuMs(silero, audio) / seconds);
    }
    const double clientMs = median(client);
    const double bareMs = median(bare);
    const double windowsPerSecond = double(sampleRate) / window;
    print("vad_cpu_ms_per_audio_second", clientMs);
    print("vad_bare_ort_cpu_ms_per_audio_second", bareMs);
    print("vad_share_of_one_core_percent", clientMs / 10.0);
    print("vad_ms_per_window", clientMs / windowsPerSecond);
    print("vad_ratio_to_bare_ort", clientMs / bareMs);

    // Face models: the provider's whole init (runtime, both files read and
    // built) against building the same two sessions from the same bytes.
    const QString folder = QStringLiteral(FACE_MODELS_DIR);
    const ModelLocator locate = [folder](const QString &name,
                                         const std::function<void(const Result<QString> &)> &done) {
        done(success(folder + u'/' + name));
    };
    const QByteArray detection = readFile(folder + u'/' + FaceVerifyProvider::detectionModel);
    const QByteArray recognition = readFile(folder + u'/' + FaceVerifyProvider::recognitionModel);
    std::vector<double> clientLoad;
    std::vector<double> bareLoad;
    std::vector<double> clientMemory;
    std::vector<double> bareMemory;
    for (int round = 0; round < rounds; ++round) {
        {
            const double before = bench::statusMegabytes("VmRSS:");
            QElapsedTimer timer;
            timer.start();
            FaceVerifyProvider provider(OnnxRuntimeEngine::factory(), locate);
            bool loaded = false;
            bool answered = false;
            provider.init([&](const Result<Unit> &r) {
                loaded = r.isRight();
                answered = true;
            });
            while (!answered)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            clientLoad.push_back(double(timer.nsecsElapsed()) / 1e6);
            clientMemory.push_back(bench::statusMegabytes("VmRSS:") - before);
            if (!loaded) {
                std::cerr << "the face models did not load\n";
                return 1;
            }
        }
        {
            const double before = bench::statusMegabytes("VmRSS:");
            QElapsedTimer timer;
            timer.start();
            Ort::Env env(ORT_LOGGING_LEVEL_WARNING, "bench");
            const SessionSettings settings = FaceVerifyProvider::sessionSettings();
            Ort::SessionOptions options;
            options.SetIntraOpNumThreads(settings.intraOpThreads);
            options.SetInterOpNumThreads(1);
            options.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
            Ort::Session first(env, detection.constData(), std::size_t(detection.size()), options);
            Ort::Session second(env, recognition.constData(), std::size_t(recognition.size()), options);
            bareLoad.push_back(double(timer.nsecsElapsed()) / 1e6);
            bareMemory.push_back(bench::statusMegabytes("VmRSS:") - before);
        }
    }
    print("face_load_ms", median(clientLoad));
    print("face_bare_ort_load_ms", median(bareLoad));
    print("face_resident_growth_mb", median(clientMemory));
    print("face_bare_ort_resident_growth_mb", median(bareMemory));
    print("face_resident_total_mb", bench::statusMegabytes("VmRSS:"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The bare runtime is linked here; the C++ API takes its function table
    // only when told (ORT_API_MANUAL_INIT, as in the client, which loads the
    // library at run time).
    Ort::InitApi();
    try {
        return run(app);
    } catch (const Ort::Exception &error) {
        // The bare runtime's calls throw; the client's own never do.
        std::fputs(error.what(), stderr);
        std::fputc('\n', stderr);
        return 1;
    }
}
