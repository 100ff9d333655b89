// Downloads and verifies a 256 MiB model file from the local exam service and
// compares the time, in the same run and round by round, with three shell
// pipelines over the same URL: the streaming `curl | tee file | sha1sum`
// (download, write and hash at once, as the client does), `curl -o file`
// then `sha1sum file` (the file read twice) and `curl -o file` alone (no
// hashing). Ratios above 1 mean the client is faster. Wall time on a busy
// machine varies, so each also reports its processor time (user and
// system; the pipelines' summed over their processes), and the client's
// peak resident memory growth during its downloads.
#include "StreamingSupport.h"

#include "core/providers/ProviderContainer.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/ModelManagerService.h"
#include "features/media_manager/domain/StorageService.h"
#include "shared/http/ApiConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace exam;
using exam::testing::ensureGeneratedFile;
using exam::testing::procStatusKb;

namespace {

constexpr qint64 fileSize = 256LL * 1024 * 1024;
constexpr int rounds = 5;

QJsonValue admin(QNetworkAccessManager &manager, const QString &url, const QByteArray &method, const QJsonObject &body)
{
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = manager.sendCustomRequest(request, method, QJsonDocument(body).toJson());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    reply->deleteLater();
    return answer.isArray() ? QJsonValue(answer.array()) : QJsonValue(answer.object());
}

// One shell pipeline over the URL and the target path, timed; the two are
// passed as arguments, never spliced into the script.
// Processor time (user and system) of this process, or of its finished
// children: what a transfer costs, whatever else the machine runs.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double shellSeconds(const QString &script, const QString &url, const QString &target, double *cpu = nullptr)
{
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("bash"), url, target});
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        qFatal("the pipeline failed: %s", qPrintable(script));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (cpu)
        *cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    QFile::remove(target);
    return seconds;
}

struct Baseline
{
    const char *name;
    QString script;
    QList<double> times;
    QList<double> cpu;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString bigFile = ensureGeneratedFile(QStringLiteral(BENCH_DATA_DIR "/model-256m.bin"), fileSize,
                                                0x9E3779B97F4A7C15ULL);
    if (bigFile.isEmpty())
        qFatal("cannot write the model file under %s", BENCH_DATA_DIR);
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toUtf8()); // the models folder goes under it

    // The local exam service on a free port.
    QProcess node;
    const QString portFile = scratch.filePath(QStringLiteral("service.json"));
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start(QStringLiteral(NODE_EXECUTABLE),
               {QStringLiteral(EXAM_SERVICE_DIR "/server.js"), QStringLiteral("--port"), QStringLiteral("0"),
                QStringLiteral("--port-file"), portFile});
    for (int i = 0; i < 300 && !QFile::exists(portFile); ++i)
        QThread::msleep(50);
    QFile info(portFile);
    if (!info.open(QIODevice::ReadOnly))
        qFatal("the exam service did not start");
    const QJsonObject service = QJsonDocument::fromJson(info.readAll()).object();
    const QString adminUrl = service.value(QStringLiteral("adminUrl")).toString();

    QNetworkAccessManager manager;
    const QJsonObject session = admin(manager, adminUrl + QStringLiteral("sessions"), "POST", {}).toObject();
    const QString id = session.value(QStringLiteral("id")).toString();
    const QString baseUrl = session.value(QStringLiteral("baseUrl")).toString();
    const QJsonArray listed = admin(manager, adminUrl + QStringLiteral("sessions/%1/models").arg(id), "POST",
                                    {{QStringLiteral("models"),
                                      QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("bench.onnx")},
                                                             {QStringLiteral("file"), bigFile}}}}})
                                  .toArray();
    const QJsonObject entry = listed.first().toObject();
    const ModelInfoModel model{entry.value(QStringLiteral("name")).toString(),
                               entry.value(QStringLiteral("sha1")).toString(),
                               qint64(entry.value(QStringLiteral("size")).toDouble()), std::nullopt};

    qputenv(ApiConfig::environmentVariable, baseUrl.toUtf8());
    ProviderContainer container;
    container.overrideWith(tokenStoreProvider, new MemoryTokenStore);
    auto storageHandle = container.watch(storageServiceProvider);
    auto managerHandle = container.watch(modelManagerServiceProvider);
    auto *models = managerHandle.get<ModelManagerService>();
    const QString modelsDir = ModelManagerService::getModelsDirectory().right();

    const QString url = baseUrl + QStringLiteral("storage/models/bench.onnx");
    const QString curlTarget = scratch.filePath(QStringLiteral("curl.bin"));
    QList<Baseline> baselines{
        {"streaming_pipe", QStringLiteral(R"(set -o pipefail; curl -sf "$1" | tee "$2" | sha1sum)"), {}},
        {"curl_then_sha1sum", QStringLiteral(R"(curl -sf -o "$2" "$1" && sha1sum "$2")"), {}},
        {"curl_only", QStringLiteral(R"(curl -sf -o "$2" "$1")"), {}},
    };

    // Warm-up: connections, page cache of the served file.
    shellSeconds(baselines.first().script, url, curlTarget);

    QFile::remove(modelsDir + QStringLiteral("/bench.onnx"));
    const qint64 rssBefore = procStatusKb("VmRSS:");
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5"); // resets the peak resident size to the current one
    clearRefs.close();

    QList<double> clientTimes;
    QList<double> clientCpu;
    for (int round = 0; round < rounds; ++round) {
        for (Baseline &baseline : baselines) {
            double cpu = 0;
            baseline.times.append(shellSeconds(baseline.script, url, curlTarget, &cpu));
            baseline.cpu.append(cpu);
        }
        QFile::remove(modelsDir + QStringLiteral("/bench.onnx"));
        std::optional<Result<bool>> result;
        // Waits as the application does, in its event loop: a loop that
        // polled for the answer would take a core of its own.
        QEventLoop loop;
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        models->downloadAndVerifyModelWithStreaming(model, [&](const Result<bool> &r) {
            result = r;
            loop.quit();
        });
        if (!result)
            loop.exec();
        clientTimes.append(double(timer.nsecsElapsed()) / 1e9);
        clientCpu.append(cpuSeconds(RUSAGE_SELF) - cpuBefore);
        if (result->isLeft())
            qFatal("download failed: %s", qPrintable(result->left()));
    }
    const qint64 peak = procStatusKb("VmHWM:");

    const double client = median(clientTimes);
    const double mib = double(fileSize) / 1048576.0;
    std::printf("storage_model_bytes: %lld\n", static_cast<long long>(fileSize));
    std::printf("storage_rounds: %d\n", rounds);
    std::printf("storage_download_verify_seconds: %.3f\n", client);
    std::printf("storage_download_verify_mib_per_s: %.1f\n", mib / client);
    std::printf("storage_download_verify_cpu_seconds: %.3f\n", median(clientCpu));
    for (const Baseline &baseline : baselines) {
        const double seconds = median(baseline.times);
        std::printf("storage_%s_seconds: %.3f\n", baseline.name, seconds);
        std::printf("storage_%s_mib_per_s: %.1f\n", baseline.name, mib / seconds);
        std::printf("storage_throughput_ratio_vs_%s: %.2f\n", baseline.name, seconds / client);
        std::printf("storage_%s_cpu_seconds: %.3f\n", baseline.name, median(baseline.cpu));
    }
    std::printf("storage_peak_rss_growth_mib: %.1f\n", double(peak - rssBefore) / 1024.0);

    QFile::remove(modelsDir + QStringLiteral("/bench.onnx"));
    node.terminate();
    node.waitForFinished(3000);
    return 0;
}
