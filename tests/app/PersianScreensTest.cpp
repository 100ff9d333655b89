#include "Application.h"
#include "ExamService.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "core/router/RouteTable.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "features/launcher/screens/LauncherModel.h"
#include "shared/http/ApiConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

const QSize kSizes[] = {{1280, 720}, {600, 900}};

// Every screen a signed-in user can reach, and the failures the service can
// cause on them, in the Persian interface: no English sentence may show.
class PersianScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        // Not the first run: the launcher goes on without downloading models.
        QSettings().setValue(LauncherModel::downloadedKey, true);
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, tokens);
        const QJsonObject pair = service.issueTokens(ExamService::demoIdentifier);
        ASSERT_TRUE(storeToken(*tokens, TokenStore::accessTokenKey, pair[u"accessToken"_s].toString()));
        ASSERT_TRUE(storeToken(*tokens, TokenStore::refreshTokenKey, pair[u"refreshToken"_s].toString()));
        Translator::instance().initialise();
        ASSERT_TRUE(Translator::instance().rightToLeft());
    }

    // Opens the main window; the launcher's start-up runs to its end.
    void start()
    {
        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        router = container.read(routerProvider);
        ASSERT_TRUE(waitUntil([&] { return router->location() != u"/"_s; }));
        settle();
    }

    // Every request the service received has been answered and what the
    // client queued on the answers has run.
    void settle()
    {
        EXPECT_TRUE(waitUntil([&] {
            const QJsonArray log = service.log();
            for (const QJsonValue entry : log)
                if (!entry.toObject().contains(u"status"_s))
                    return false;
            return true;
        }));
        EXPECT_TRUE(drainEvents());
    }

    void resize(QSize size)
    {
        window->resize(size);
        ASSERT_TRUE(waitUntil([&] { return window->size() == size; }));
    }

    // `alsoAllowed`: texts a case gives literally besides `literal`.
    QStringList latin(const QStringList &alsoAllowed = {})
    {
        QStringList found = latinSentences(window->contentItem(), literal + alsoAllowed);
        // The security check's findings are given in English and name what
        // runs on this machine ("Messenger detected: <process>", or what it
        // could not read here: "Error during Windows security check: ...").
        static const QRegularExpression finding(
            uR"(^([A-Z][A-Za-z/ -]* detected(: .*)?|Error during Windows security check: .*) \(\w+\)$)"_s);
        found.removeIf([](const QString &line) { return finding.match(line).hasMatch(); });
        return found;
    }

    // Texts the service's contract gives literally.
    const QStringList literal{
        u"user not found"_s, u"code is null"_s, u"identifier is null"_s, u"countDown more than 0"_s,
        u"No refresh token found"_s,
        // The chat composer's hint, as its design gives it.
        u"Type a message..."_s,
        // The task manager and the security test screens are English by design.
        u"Type a name or PID to search"_s,
        u"Monitoring is stopped. Click \"Start Monitoring\" to begin continuous security checks."_s,
        u"No running apps detected"_s, u"Start monitoring to see running applications"_s,
        // The desktop face page's permission texts, English in every language.
        u"Face Detection"_s, u"Camera permission required"_s, u"Grant Camera Permission"_s,
        u"Use Sample Confirmed Face"_s, u"Camera Permission Required"_s,
        u"This app needs camera access to detect your face for verification."_s, u"Grant Permission"_s,
        u"Camera Permission Denied"_s,
        u"Camera permission has been permanently denied. Please enable it in app settings."_s, u"Open Settings"_s,
        u"Cancel"_s, u"No face detected"_s};
    ExamService service;
    MemoryTokenStore *tokens = new MemoryTokenStore;
    ProviderContainer container;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
};

// The names of the programs running on this machine, each as a whole text:
// the task screens list them as the system gives them ("cpuhp/3"), digits
// and all.
QList<QRegularExpression> runningProgramNames()
{
    QList<QRegularExpression> names;
    const QStringList pids = QDir(u"/proc"_s).entryList({u"[0-9]*"_s}, QDir::Dirs);
    for (const QString &pid : pids) {
        QFile comm(u"/proc/"_s + pid + u"/comm"_s);
        if (comm.open(QIODevice::ReadOnly))
            names << QRegularExpression(u"^"_s + QRegularExpression::escape(QString::fromUtf8(comm.readAll()).trimmed())
                                        + u"$"_s);
    }
    return names;
}

} // namespace

TEST_F(PersianScreensTest, EveryRouteAtBothWidthsShowsNoEnglishSentence)
{
    start();
    for (const QSize size : kSizes) {
        resize(size);
        for (const RouteDef &route : RouteTable::instance().routes()) {
            // The launcher's screen was seen at start-up; going back to it
            // would run the start-up again.
            if (route.path == u"/"_s)
                continue;
            SCOPED_TRACE(route.path.toStdString() + " at " + std::to_string(size.width()));
            router->go(route.path);
            ASSERT_TRUE(waitUntil([&] { return router->location() == route.path; }));
            settle();
            EXPECT_EQ(latin().join(u" | "_s).toStdString(), "");
        }
    }
}

// Numbers in the Persian interface are written in Persian digits, at both
// widths, except where a text's digits are fixed: the wide catalogue card's
// dates and its viewer count, the console tile's times, the room scan's
// instruction, the process ids and names of the English task screens, the pairing
// QR code's data (a token, not a number) and model files' names.
TEST_F(PersianScreensTest, EveryRouteAtBothWidthsWritesNumbersInPersianDigits)
{
    const QList<QRegularExpression> fixed{
        QRegularExpression(u"^(شروع|پایان): (\\d{4}/\\d{2}/\\d{2})?$"_s),
        QRegularExpression(u"^30$"_s),
        QRegularExpression(u"^شروع: 15:00 \\| "_s),
        QRegularExpression(u"^دوربین را به آرامی به چپ حرکت دهید. و در مدت 15 ثانیه"_s),
        QRegularExpression(u"^PID: \\d+$"_s),
        QRegularExpression(u"^[\\w-]+\\.[\\w-]+\\.[\\w-]+$"_s),
        // A model file's name, as the service lists it.
        QRegularExpression(u"^[\\w.-]+\\.onnx$"_s),
    };
    start();
    for (const QSize size : kSizes) {
        resize(size);
        for (const RouteDef &route : RouteTable::instance().routes()) {
            if (route.path == u"/"_s)
                continue;
            SCOPED_TRACE(route.path.toStdString() + " at " + std::to_string(size.width()));
            router->go(route.path);
            ASSERT_TRUE(waitUntil([&] { return router->location() == route.path; }));
            settle();
            EXPECT_EQ(
                latinDigitTexts(window->contentItem(), fixed + runningProgramNames()).join(u" | "_s).toStdString(), "");
        }
    }
}

struct HomeFailure
{
    const char *name;
    QJsonObject scenario;
    const char *shownKey;
    QVariantMap arguments;
    // A text shown as it is instead of a translated one: the record reader's
    // own, which names the field that did not read.
    const char *shownLiterally = nullptr;
};

class PersianHomeFailureTest : public PersianScreensTest, public ::testing::WithParamInterface<HomeFailure>
{
};

// The catalogue and the profile both fail from the start, so the home page
// has nothing to show but the failure.
TEST_P(PersianHomeFailureTest, IsShownInPersianAtBothWidths)
{
    const HomeFailure &failure = GetParam();
    for (const char *path : {"/exam", "/users/profile"}) {
        QJsonObject scenario = failure.scenario;
        scenario[u"path"_s] = QString::fromLatin1(path);
        scenario[u"method"_s] = u"GET"_s;
        service.addScenario(scenario);
    }
    start();
    const QString expected = failure.shownLiterally
                                 ? QString::fromUtf8(failure.shownLiterally)
                                 : Translator::instance().t(QString::fromLatin1(failure.shownKey), failure.arguments);
    const QStringList shownLiterally = failure.shownLiterally ? QStringList{expected} : QStringList{};
    for (const QSize size : kSizes) {
        SCOPED_TRACE(size.width());
        resize(size);
        router->go(u"/home"_s);
        QQuickItem *shown = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            shown = findVisible(window->contentItem(), u"loadFailure"_s);
            return shown && shown->property("text").toString() == expected;
        })) << (shown ? shown->property("text").toString().toStdString() : std::string("no failure shown"));
        settle();
        EXPECT_EQ(latin(shownLiterally).join(u" | "_s).toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PersianHomeFailureTest,
    ::testing::Values(HomeFailure{"ServerError", {{"status", 500}}, "errors.status", {{u"status"_s, 500}}},
                      HomeFailure{
                          "NoJson", {{"status", 200}, {"body", "<html>busy</html>"}}, "errors.unreadableAnswer", {}},
                      HomeFailure{"ExamDoesNotRead",
                                  {{"status", 200}, {"body", QJsonArray{QJsonObject{{"id", "not a number"}}}}},
                                  nullptr,
                                  {},
                                  R"(ExamModel: "id" is not a number)"},
                      HomeFailure{"NoAnswer", {{"drop", true}}, "errors.connection", {}}),
    [](const ::testing::TestParamInfo<HomeFailure> &info) { return std::string(info.param.name); });

// The model list failing: on the launcher of a first run, and on the model
// screen of the home frame.
TEST_F(PersianScreensTest, AFailingModelListIsShownInPersian)
{
    QSettings().setValue(LauncherModel::downloadedKey, false);
    service.addScenario({{"method", "GET"}, {"path", "/storage/models"}, {"status", 500}});
    Application::loadRoot(engine);
    ASSERT_EQ(engine.rootObjects().size(), 1);
    window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    router = container.read(routerProvider);
    for (const QSize size : kSizes) {
        SCOPED_TRACE(size.width());
        resize(size);
        ASSERT_TRUE(waitUntil([&] { return findVisible(window->contentItem(), u"modelDownloadError"_s) != nullptr; }));
        settle();
        EXPECT_EQ(latin().join(u" | "_s).toStdString(), "");
    }

    router->go(u"/home/initialization"_s);
    for (const QSize size : kSizes) {
        SCOPED_TRACE(size.width());
        resize(size);
        QQuickItem *error = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            error = findVisible(window->contentItem(), u"modelInitError"_s);
            return error
                   && error->property("text").toString().contains(
                       Translator::instance().t(u"errors.status"_s, {{u"status"_s, 500}}));
        }));
        settle();
        EXPECT_EQ(latin().join(u" | "_s).toStdString(), "");
    }
}
