// Event round trips of the Socket.IO client against the official Node server
// on loopback, beside the official Node client in the same run: round trips
// per second and median round-trip latency of sequential "echo" events, their
// ratio, the 99th percentile, the processor time per round trip, and the
// peak resident memory of each client's process.
//
// The two clients take turns over several rounds and each figure is the
// median of the rounds (peak memory: the largest), so that a busy machine
// weighs on both alike.
//
//   socketio_bench [round trips per round, default 10000] [rounds, default 3]
// Needs node and tools/socketio-peer's packages (npm ci).
#include "socketio/SocketIoClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace exam::socketio;
using exam::json::OrderedJson;

namespace {

// Echo round trips each client makes before timing starts. It is passed to the Node client as an
// argument, so both clients warm up alike.
constexpr int warmup = 500;

// One client's results for one round, or after summary, the per-figure medians across rounds.
struct Figures
{
    double roundTripsPerSecond = 0;
    double medianMicroseconds = 0;
    double p99Microseconds = 0;
    double peakRssMb = 0;
    // Processor time (user + system) of the client's process per round trip:
    // steadier than wall time on a busy machine.
    double cpuMicroseconds = 0;
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "socketio_bench: %s\n", what);
    std::exit(1);
}

// User plus system time this process has used so far. runCpp takes a reading when timing starts
// and subtracts it from the reading at the end, so warmup and connecting are left out.
double ownCpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval &t) { return double(t.tv_sec) * 1e6 + double(t.tv_usec); };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// ru_maxrss is the process's peak since it started, in kilobytes on Linux. Because it never falls,
// each C++ round reports at least the previous round's peak.
double ownPeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Starts the peer and reads its control port from its first output line.
int startPeer(QProcess &peer, const QString &node)
{
    peer.setProgram(node);
    peer.setArguments(
        {QStringLiteral(SOCKETIO_PEER_DIR "/server.js"), QStringLiteral("--max-lifetime-s"), QStringLiteral("600")});
    // The peer's stderr passes through to this process's stderr, while its stdout stays readable
    // for the port line.
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start();
    if (!peer.waitForStarted(10000))
        fail("the peer did not start");
    // waitForReadyRead can deliver part of a line, so keep waiting until a whole line is buffered.
    while (!peer.canReadLine()) {
        if (!peer.waitForReadyRead(10000))
            fail("the peer did not report its port");
    }
    const QByteArray line = peer.readLine().trimmed(); // "control port N"
    // Takes the text after the last space, e.g. "control port 40123" gives 40123. A line without a
    // space gives mid(0), the whole line.
    return line.mid(line.lastIndexOf(' ') + 1).toInt();
}

// Asks the peer's control endpoint for a new Socket.IO server and blocks on a local event loop
// until the reply finishes.
int createServer(int controlPort)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/servers").arg(controlPort)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(request, R"({"record":false})");
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int port = QJsonDocument::fromJson(reply->readAll()).object().value("port").toInt();
    delete reply;
    // A missing or non-numeric "port" reads as 0 and ends the run.
    if (port <= 0)
        fail("the peer did not create a server");
    return port;
}

Figures runCpp(const QUrl &url, int count)
{
    SocketIoOptions options;
    options.url = url;
    options.reconnection = false;
    SocketIoClient client(options);

    std::vector<qint64> samples;
    samples.reserve(count);
    QElapsedTimer total;
    QElapsedTimer one;
    // Counts up from -warmup. Timing starts when it reaches 0, and a sample is kept only for
    // echoes that arrive with done at 0 or above. With warmup 500 and count 10000, the client
    // sends 10500 echoes and keeps 10000 samples.
    int done = -warmup;
    double cpuAtStart = 0;
    QEventLoop loop;
    const QString text = QStringLiteral("سلام، آزمون");
    // Each emit restarts the per-trip timer. The next emit is sent only from the echo handler, so
    // round trips never overlap.
    auto send = [&] {
        one.start();
        client.emitEvent(QStringLiteral("echo"), {OrderedJson::object({{"seq", done}, {"text", text}})});
    };
    client.on(QStringLiteral("echo"), [&](const QJsonArray &, const SocketIoAck &) {
        if (done >= 0)
            samples.push_back(one.nsecsElapsed());
        if (++done == 0) {
            total.start();
            cpuAtStart = ownCpuMicroseconds();
        }
        if (done == count)
            loop.quit();
        else
            send();
    });
    // The chain begins on connect; from then on every echo reply sends the next event.
    QObject::connect(&client, &SocketIoClient::connected, &client, send);
    // A connection error ends the whole program with exit code 1.
    QObject::connect(&client, &SocketIoClient::connectError, &loop, [] { fail("the C++ client could not connect"); });
    client.open();
    loop.exec();
    const double seconds = double(total.nsecsElapsed()) / 1e9;
    const double cpu = ownCpuMicroseconds() - cpuAtStart;
    client.close();

    std::sort(samples.begin(), samples.end());
    // Samples are in nanoseconds; dividing by 1000 gives microseconds. With count 10000 the median
    // is index 5000 and the 99th percentile index 9900. main keeps count at 100 or more.
    return {count / seconds, double(samples[count / 2]) / 1000.0, double(samples[count * 99 / 100]) / 1000.0,
            ownPeakRssMb(), cpu / count};
}

// Runs the Node client as a separate process against the same server with the same count and
// warmup, then reads one JSON object from its stdout. Its cpuMicroseconds is divided by count here
// to give a per-trip figure. The call blocks for up to 300 s without an event loop.
Figures runNode(const QString &node, const QUrl &url, int count)
{
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(node, {QStringLiteral(SOCKETIO_PEER_DIR "/bench-client.js"), url.toString(), QString::number(count),
                        QString::number(warmup)});
    if (!client.waitForFinished(300000) || client.exitCode() != 0)
        fail("the Node client run failed");
    const QJsonObject result = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
    return {result.value("roundTripsPerSecond").toDouble(), result.value("medianMicroseconds").toDouble(),
            result.value("p99Microseconds").toDouble(), result.value("peakRssKb").toDouble() / 1024.0,
            result.value("cpuMicroseconds").toDouble() / count};
}

// Reads one field of each round through the member pointer. With an even number of rounds it takes
// the upper middle value, e.g. index 1 of 2.
double medianOf(const QList<Figures> &rounds, double Figures::*field)
{
    std::vector<double> values;
    for (const Figures &f : rounds)
        values.push_back(f.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Takes each timing figure's median over the rounds, but the largest peak memory.
Figures summary(const QList<Figures> &rounds)
{
    Figures result;
    result.roundTripsPerSecond = medianOf(rounds, &Figures::roundTripsPerSecond);
    result.medianMicroseconds = medianOf(rounds, &Figures::medianMicroseconds);
    result.p99Microseconds = medianOf(rounds, &Figures::p99Microseconds);
    result.cpuMicroseconds = medianOf(rounds, &Figures::cpuMicroseconds);
    for (const Figures &f : rounds)
        result.peakRssMb = std::max(result.peakRssMb, f.peakRssMb);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives atoi 0, which becomes the floor: 100 round trips per round and
    // 1 round.
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        fail("node is not on the PATH");

    QProcess peer;
    const int controlPort = startPeer(peer, node);
    // One server on the /test namespace serves every round of both clients.
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/test").arg(createServer(controlPort)));

    QList<Figures> cppRounds;
    QList<Figures> nodeRounds;
    // The clients alternate within each round, so a load spike during the run falls on both rather
    // than on one.
    for (int round = 0; round < rounds; ++round) {
        cppRounds.append(runCpp(url, count));
        nodeRounds.append(runNode(node, url, count));
    }
    const Figures cpp = summary(cppRounds);
    const Figures js = summary(nodeRounds);
    // The peer is stopped only after all rounds, because both clients use its server.
    peer.terminate();
    peer.waitForFinished(5000);

    std::printf("socketio_roundtrips_per_round: %d\n", count);
    std::printf("socketio_rounds: %d\n", rounds);
    std::printf("socketio_cpp_roundtrips_per_s: %.0f\n", cpp.roundTripsPerSecond);
    std::printf("socketio_cpp_median_rtt_us: %.1f\n", cpp.medianMicroseconds);
    std::printf("socketio_cpp_p99_rtt_us: %.1f\n", cpp.p99Microseconds);
    std::printf("socketio_cpp_peak_rss_mb: %.1f\n", cpp.peakRssMb);
    std::printf("socketio_cpp_cpu_us_per_roundtrip: %.1f\n", cpp.cpuMicroseconds);
    std::printf("socketio_node_roundtrips_per_s: %.0f\n", js.roundTripsPerSecond);
    std::printf("socketio_node_median_rtt_us: %.1f\n", js.medianMicroseconds);
    std::printf("socketio_node_p99_rtt_us: %.1f\n", js.p99Microseconds);
    std::printf("socketio_node_peak_rss_mb: %.1f\n", js.peakRssMb);
    std::printf("socketio_node_cpu_us_per_roundtrip: %.1f\n", js.cpuMicroseconds);
    // Each ratio is oriented so that a value above 1 favours the C++ client: more round trips, or
    // a shorter Node median latency in the denominator's place.
    std::printf("socketio_roundtrips_ratio_cpp_over_node: %.2f\n", cpp.roundTripsPerSecond / js.roundTripsPerSecond);
    std::printf("socketio_median_rtt_ratio_node_over_cpp: %.2f\n", js.medianMicroseconds / cpp.medianMicroseconds);
    std::printf("socketio_peak_rss_ratio_cpp_over_node: %.2f\n", cpp.peakRssMb / js.peakRssMb);
    return 0;
}
