// Cost of the exam catalogue with many exams. Starts the local exam service,
// seeds one of its worlds with N exams, signs the demo user in, opens "/home"
// (the wide catalogue, or the narrow one below 701 pixels) and prints:
//   first_card_ms       from the list's arrival (the exam repository's answer)
//                       to the first frame that shows an exam card
//   navigate_to_first_card_ms   the same from the navigation to "/home"
//   idle_cpu_percent    processor time (all threads) over the idle window,
//                       as a share of one core, once the page has settled
//   cards_recreated_during_idle   cards shown when the idle window began
//                       whose exam is shown by another item when it ended
//   rss_mb, peak_rss_mb resident memory at the end, and its peak
//   private_mb          private memory at the end (pages no other process
//                       shares)
//   longest_stall_ms    the longest the UI thread's event loop did not turn,
//                       from the navigation to the end of the scroll through
//                       the list (load_stall_ms and scroll_stall_ms: the
//                       same for the load and for the scroll alone;
//                       stall_after_arrival_ms: from the list's arrival to
//                       the first card, so without reading the answer)
//   memory_growth_mb    peak resident memory over that span less the
//                       resident memory before the navigation
//   idle_frames         frames drawn in the idle window
//   body_bytes, decode_ms   the size of the exam list's answer, and what
//                       reading it into records takes (on the UI thread in
//                       the client)
// With --body-mib the number of exams is the largest whose answer stays
// under that many MiB.
// The window is a real one on the display DISPLAY names, drawn with the scene
// graph back end the client picks (what a user sees), or with --offscreen an offscreen one drawn by the
// software renderer; frames are drawn on the main thread
// (QSG_RENDER_LOOP=basic unless set), so that a frame's swap sees exactly the
// items it drew.
#include "Application.h"
#include "LocalExamService.h"
#include "ProcessMemory.h"
#include "SceneBackend.h"
#include "SceneItems.h"
#include "StallMonitor.h"

#include "core/providers/ProviderContainer.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/data/ExamRepositoryImpl.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/setting/SettingProviders.h"
#include "shared/http/ApiConfig.h"
#include "shared/http/HttpProviders.h"
#include "shared/http/HttpReply.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using exam::bench::LocalExamService;
using exam::bench::privateMegabytes;
using exam::bench::resetPeakMemory;
using exam::bench::StallMonitor;
using exam::bench::statusMegabytes;
using exam::bench::visibleNamed;
using exam::bench::waitFor;

namespace {

struct Options
{
    int exams = 1000;
    int idleSeconds = 30;
    int settleSeconds = 3;
    int width = 1280;
    int tab = 0;
    int height = 800;
    double bodyMib = 0;
    int scrollSteps = 100;
    QString serviceDir;
    QString screenshot;
};

// Runs the event loop (asleep while nothing happens) for `ms`.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A tick of the stall probe: short enough to see the stalls a frame notices.
constexpr int stallTickMs = 2;

// The exam repository, telling when a list arrives before handing it on.
class TimedRepository : public exam::ExamRepository
{
public:
    TimedRepository(exam::ExamRepository *inner, std::function<void(int)> arrived)
        : _inner(inner)
        , _arrived(std::move(arrived))
    {
        _inner->setParent(this);
    }
    void getExams(Reply<QList<exam::ExamModel>> reply) override
    {
        _inner->getExams([this, reply](const exam::Result<QList<exam::ExamModel>> &result) {
            if (result.isRight())
                _arrived(int(result.right().size()));
            reply(result);
        });
    }
    void startExam(qint64 examId, Reply<exam::ExamModel> reply) override { _inner->startExam(examId, reply); }

private:
    exam::ExamRepository *_inner;
    std::function<void(int)> _arrived;
};

bool isCard(const QQuickItem *item)
{
    return QByteArray(item->metaObject()->className()).startsWith("ExamCard");
}

// The title of a card's exam: a role of its own, or a field of the map the
// card was given; empty for a placeholder.
QString cardTitle(const QQuickItem *item)
{
    const QVariant title = item->property("title");
    if (title.isValid())
        return title.toString();
    QVariant exam = item->property("exam");
    if (exam.canConvert<QJSValue>())
        exam = exam.value<QJSValue>().toVariant();
    return exam.toMap().value(QStringLiteral("title")).toString();
}

// Every exam card below `item` (the wide grid's and the narrow list's), by
// its exam's title.
void collectCards(QQuickItem *item, QHash<QString, QPointer<QQuickItem>> &cards)
{
    if (isCard(item) && item->isVisible() && !cardTitle(item).isEmpty())
        cards.insert(cardTitle(item), item);
    for (QQuickItem *child : item->childItems())
        collectCards(child, cards);
}

bool hasVisibleCard(QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    if (isCard(item) && !cardTitle(item).isEmpty())
        return true;
    for (QQuickItem *child : item->childItems())
        if (hasVisibleCard(child))
            return true;
    return false;
}

Options parse(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Exam catalogue benchmark"));
    parser.addHelpOption();
    const QCommandLineOption exams(QStringLiteral("exams"), QStringLiteral("Exams to seed."), QStringLiteral("n"),
                                   QStringLiteral("1000"));
    const QCommandLineOption idle(QStringLiteral("idle-seconds"), QStringLiteral("Length of the idle window."),
                                  QStringLiteral("s"), QStringLiteral("30"));
    const QCommandLineOption settle(QStringLiteral("settle-seconds"),
                                    QStringLiteral("Wait after the first card before the idle window."),
                                    QStringLiteral("s"), QStringLiteral("3"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Window width."), QStringLiteral("px"),
                                   QStringLiteral("1280"));
    const QCommandLineOption height(u"height"_s, u"Window height."_s, u"px"_s, u"800"_s);
    const QCommandLineOption tab(QStringLiteral("tab"),
                                 QStringLiteral("The wide catalogue's tab: 0 active, 1 upcoming, 2 finished."),
                                 QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption service(QStringLiteral("service-dir"), QStringLiteral("The exam service's folder."),
                                     QStringLiteral("dir"), QStringLiteral(EXAM_SERVICE_DIR));
    const QCommandLineOption bodyMib(QStringLiteral("body-mib"),
                                     QStringLiteral("Seed as many exams as fit in an answer under this many MiB."),
                                     QStringLiteral("mib"), QStringLiteral("0"));
    const QCommandLineOption scrollSteps(QStringLiteral("scroll-steps"),
                                         QStringLiteral("Frames to scroll through the whole list in (0: none)."),
                                         QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window as it looks after settling."),
                                        QStringLiteral("file"));
    const QCommandLineOption offscreen(QStringLiteral("offscreen"),
                                       QStringLiteral("An offscreen window and the software renderer."));
    parser.addOptions({exams, idle, settle, width, height, tab, service, bodyMib, scrollSteps, screenshot, offscreen});
    parser.process(app);
    Options options;
    options.exams = parser.value(exams).toInt();
    options.idleSeconds = parser.value(idle).toInt();
    options.settleSeconds = parser.value(settle).toInt();
    options.width = parser.value(width).toInt();
    options.height = parser.value(height).toInt();
    options.tab = parser.value(tab).toInt();
    options.serviceDir = parser.value(service);
    options.bodyMib = parser.value(bodyMib).toDouble();
    options.scrollSteps = parser.value(scrollSteps).toInt();
    options.screenshot = parser.value(screenshot);
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    // Read before the application exists: it picks the platform.
    const bool offscreen = std::any_of(argv + 1, argv + argc,
                                       [](const char *a) { return qstrcmp(a, "--offscreen") == 0; });
    if (offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    // Settings and caches of this run stay out of the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());

    QGuiApplication app(argc, argv);
    Options options = parse(app);
    QElapsedTimer elapsed;
    elapsed.start();

    LocalExamService service;
    if (!service.start(options.serviceDir, home.path())) {
        std::fprintf(stderr, "the exam service did not start from %s\n", qPrintable(options.serviceDir));
        return 1;
    }
    const QJsonObject world = service.call("POST", QStringLiteral("sessions")).toObject();
    const QString worldId = world.value(QStringLiteral("id")).toString();
    const QString token = service
                              .call("POST", QStringLiteral("sessions/%1/tokens").arg(worldId),
                                    {{QStringLiteral("identifier"), QStringLiteral("1234567890")}})
                              .toObject()
                              .value(QStringLiteral("accessToken"))
                              .toString();
    const QString examsUrl = world.value(QStringLiteral("baseUrl")).toString() + QStringLiteral("exam");
    const auto seed = [&](int count) {
        return service
                   .call("POST", QStringLiteral("sessions/%1/exams").arg(worldId), {{QStringLiteral("count"), count}})
                   .toObject()
                   .value(QStringLiteral("exams"))
                   .toInt()
               == count;
    };
    if (options.bodyMib > 0) {
        // Answers grow by about the same number of bytes per exam: estimate,
        // then step down until the answer fits.
        const auto limit = qint64(options.bodyMib * 1024 * 1024);
        constexpr int probe = 1000;
        if (token.isEmpty() || !seed(probe)) {
            std::fprintf(stderr, "the exam service did not seed %d exams\n", probe);
            return 1;
        }
        const double perExam = double(service.fetch(examsUrl, token).size()) / probe;
        int count = int(double(limit) / perExam);
        for (qint64 size = limit; size >= limit && count > 0;) {
            seed(count);
            size = service.fetch(examsUrl, token).size();
            if (size >= limit)
                count -= int(double(size - limit) / perExam) + 1;
        }
        options.exams = count;
    }
    if (token.isEmpty() || !seed(options.exams)) {
        std::fprintf(stderr, "the exam service did not seed %d exams\n", options.exams);
        return 1;
    }
    qputenv(exam::ApiConfig::environmentVariable, world.value(QStringLiteral("baseUrl")).toString().toUtf8());

    exam::Application::prepare();
    // What the client picks before its first window (Application::prepareRoot).
    exam::SceneBackend().choose();
    exam::ProviderContainer container;
    exam::ProviderContainer::setCurrent(&container);
    auto *tokens = new exam::MemoryTokenStore;
    container.overrideWith(exam::tokenStoreProvider, tokens);
    bool written = false;
    tokens->write(exam::TokenStore::accessTokenKey, token, [&](auto) { written = true; });
    waitFor([&] { return written; }, 5000);
    const exam::ProviderSubscription settings = container.watch(exam::settingServiceProvider);

    // The list arrives when the repository hands the notifier all N exams,
    // before anything (QML bindings first of all) reacts to it.
    double arrivalMs = -1;
    const exam::ProviderSubscription http = container.watch(exam::httpProvider);
    // Stalls from the list's arrival on leave out reading the answer.
    StallMonitor stallsAfterArrival(stallTickMs);
    const auto arrived = [&](int count) {
        if (arrivalMs < 0 && count == options.exams) {
            arrivalMs = double(elapsed.nsecsElapsed()) / 1e6;
            stallsAfterArrival.start();
        }
    };
    auto *repository = new exam::ExamRepositoryImpl(http.get<exam::HttpClient>());
    container.overrideWith(exam::examRepositoryProvider, new TimedRepository(repository, arrived));

    QQmlApplicationEngine engine;
    exam::Application::loadRoot(engine);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        std::fprintf(stderr, "the main window did not load\n");
        return 1;
    }
    window->resize(options.width, options.height);
    waitFor([&] { return window->width() == options.width; }, 5000);
    container.read(exam::examProviderProvider)->changeExamStatusTab(exam::ExamStatusTab(options.tab));
    runFor(500);
    const double rssBefore = statusMegabytes("VmRSS:");
    resetPeakMemory();
    StallMonitor stalls(stallTickMs);
    stalls.start();
    const double navigateMs = double(elapsed.nsecsElapsed()) / 1e6;
    container.read(exam::routerProvider)->go(QStringLiteral("/home"));

    double firstCardMs = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (firstCardMs >= 0 || arrivalMs < 0)
            return;
        const double swappedMs = double(elapsed.nsecsElapsed()) / 1e6;
        if (hasVisibleCard(window->contentItem()))
            firstCardMs = swappedMs;
    });
    auto *exams = container.read(exam::examProviderProvider);
    const bool refused = !waitFor(
        [&] { return firstCardMs >= 0 || exams->state().status == exam::ResponseStatus::ERROR; }, 300000);
    const double loadStallMs = stalls.stop();
    const double afterArrivalStallMs = arrivalMs < 0 ? 0 : stallsAfterArrival.stop();
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("exams: %d\n", options.exams);
    std::printf("width: %d\n", options.width);
    std::printf("tab: %d\n", options.tab);
    if (firstCardMs < 0) {
        // A list the client refuses (or that never came) is drawn as no card.
        std::printf("list_refused: 1\n");
        std::printf("list_error: %s\n", qPrintable(exams->state().error.value_or(QStringLiteral("none"))));
        std::printf("load_stall_ms: %.1f\n", loadStallMs);
        std::printf("memory_growth_mb: %.1f\n", statusMegabytes("VmHWM:") - rssBefore);
        return refused ? 1 : 0;
    }
    std::printf("first_card_ms: %.0f\n", firstCardMs - arrivalMs);
    std::printf("navigate_to_first_card_ms: %.0f\n", firstCardMs - navigateMs);
    std::printf("load_stall_ms: %.1f\n", loadStallMs);
    std::printf("stall_after_arrival_ms: %.1f\n", afterArrivalStallMs);
    std::fflush(stdout);

    // Through the whole list in even steps, one frame each: every step shows
    // cards the view has not made yet.
    double scrollStallMs = 0;
    if (options.scrollSteps > 0) {
        QQuickItem *view = nullptr;
        for (const char *name : {"examGrid", "examColumn"})
            if (!view)
                view = visibleNamed(window->contentItem(), QString::fromLatin1(name));
        if (view) {
            stalls.start();
            for (int step = 1; step <= options.scrollSteps; ++step) {
                const qreal end = view->property("contentHeight").toReal() - view->height();
                view->setProperty("contentY", std::max<qreal>(0, end) * step / options.scrollSteps);
                int frames = 0;
                const QMetaObject::Connection counting = QObject::connect(window, &QQuickWindow::frameSwapped, &app,
                                                                          [&] { ++frames; });
                window->requestUpdate();
                waitFor([&] { return frames > 0; }, 10000);
                QObject::disconnect(counting);
            }
            scrollStallMs = stalls.stop();
        }
    }
    std::printf("scroll_stall_ms: %.1f\n", scrollStallMs);
    std::printf("longest_stall_ms: %.1f\n", std::max(loadStallMs, scrollStallMs));
    std::printf("rss_before_mb: %.1f\n", rssBefore);
    std::printf("memory_growth_mb: %.1f\n", statusMegabytes("VmHWM:") - rssBefore);
    std::fflush(stdout);

    runFor(options.settleSeconds * 1000);
    if (!options.screenshot.isEmpty())
        window->grabWindow().save(options.screenshot);
    QHash<QString, QPointer<QQuickItem>> before;
    collectCards(window->contentItem(), before);

    int idleFrames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] { ++idleFrames; });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    runFor(options.idleSeconds * 1000);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = double(idle.nsecsElapsed()) / 1e9;

    // A card whose exam is still shown but by another item was made anew.
    QHash<QString, QPointer<QQuickItem>> after;
    collectCards(window->contentItem(), after);
    int recreated = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        recreated += before.contains(it.key()) && before.value(it.key()) != it.value() ? 1 : 0;
    std::printf("idle_seconds: %.0f\n", wall);
    std::printf("idle_cpu_percent: %.2f\n", 100.0 * cpu / wall);
    std::printf("idle_frames: %d\n", idleFrames);
    std::printf("cards_alive: %d\n", int(after.size()));
    std::printf("cards_recreated_during_idle: %d\n", recreated);
    std::printf("rss_mb: %.1f\n", statusMegabytes("VmRSS:"));
    std::printf("peak_rss_mb: %.1f\n", statusMegabytes("VmHWM:"));
    std::printf("private_mb: %.1f\n", privateMegabytes());
    std::fflush(stdout);

    // What reading the answer costs the thread that reads it.
    const QByteArray body = service.fetch(examsUrl, token);
    QElapsedTimer decoding;
    decoding.start();
    const auto decoded = exam::HttpReply::decodeList<exam::ExamModel>(
        exam::HttpResult::right(exam::HttpResponse{200, {}, body}), &exam::ExamModel::fromJson);
    const double decodeMs = double(decoding.nsecsElapsed()) / 1e6;
    std::printf("body_bytes: %lld\n", qint64(body.size()));
    std::printf("decode_ms: %.0f\n", decodeMs);
    std::printf("decoded_exams: %lld\n", decoded.isRight() ? qint64(decoded.right().size()) : qint64(-1));
    std::fflush(stdout);
    return 0;
}
