/*
 * Runs the whole application through FirstRunFixture and checks the launcher's first-run path from
 * the outside. launch() loads the root QML, the tests poll for items by objectName, step the test
 * clock past the controller's pauses, and then read the router, the first-run mark in QSettings,
 * the models folder and the service's request log. A last test checks
 * ModelDownloadController::formatFileSize in English and Persian.
 */
#include "FirstRunFixture.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "features/media_manager/screens/ModelDownloadController.h"
#include "shared/connectivity/ConnectivityProvider.h"

#include <QDir>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSettings>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

using FirstRunLauncherTest = FirstRunFixture;

TEST_F(FirstRunLauncherTest, DownloadsTheModelsUnderTheLogoThenOpensSignIn)
{
    launch();
    // The firstRunDownload item is looked for with findAny because it exists in the tree whether
    // it is shown or not.
    ASSERT_TRUE(waitUntil([&] { return findAny(u"firstRunDownload"_s) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return findAny(u"modelDownloadView"_s) != nullptr; }));
    // The view starts downloading half a second after its check.
    ASSERT_TRUE(
        waitUntil([&] { return env->clock->activeIntervals().contains(ModelDownloadController::downloadPauseMs); }));
    // Time is moved only once the clock holds a timer of exactly downloadPauseMs. Advancing any
    // earlier would pass before the timer exists, and the download would never start.
    env->clock->advance(ModelDownloadController::downloadPauseMs);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    // The first-run mark is written only after the models are in place. The failure test below
    // expects it to stay unset.
    EXPECT_TRUE(QSettings().value(FirstRunPreference::key).toBool());
    // entryList is sorted by name, so the expected list is alphabetical rather than in the
    // service's listing order.
    EXPECT_EQ(QDir(modelsDir).entryList(QDir::Files, QDir::Name),
              (QStringList{"recognition-fp16.onnx", "silero_vad.onnx", "yolov8n-face-320-fp16.onnx"}));
    // A first run refreshes no token and asks for no time.
    EXPECT_FALSE(service.requestPaths().contains("/auth/refreshTokens"));
    EXPECT_FALSE(service.requestPaths().contains("/setting/current-time"));
    // The listing must be asked for exactly once, with no retry or second check.
    EXPECT_EQ(service.requestPaths().count("/storage/models"), 1);
}

TEST_F(FirstRunLauncherTest, AFailingServiceLeavesTheErrorUnderTheLogo)
{
    // Makes the model listing answer 500, so the view shows its no-server text instead of starting
    // a download.
    service.addScenario(
        {{"method", "GET"}, {"path", "/storage/models"}, {"status", 500}, {"body", QJsonObject{{"message", "down"}}}});
    launch();
    QQuickItem *error = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        error = findAny(u"modelDownloadError"_s);
        return error && error->isVisible();
    }));
    EXPECT_TRUE(error->property("text").toString().contains(ModelDownloadController::noServerText));
    // However long it stays, nothing goes on from there.
    env->advance(ModelDownloadController::completePauseMs + ModelDownloadController::downloadPauseMs);
    ASSERT_TRUE(drainEvents());
    // The location "/" means the router never left the launcher.
    EXPECT_EQ(router->location(), "/");
    EXPECT_FALSE(QSettings().value(FirstRunPreference::key).toBool());
}

TEST_F(FirstRunLauncherTest, ALaterRunShowsNoDownload)
{
    QSettings().setValue(FirstRunPreference::key, true);
    launch();
    ASSERT_TRUE(waitUntil([&] { return findAny(u"firstRunDownload"_s) != nullptr; }));
    // Once the service is known to be reachable, a first run would show the view.
    ASSERT_TRUE(waitUntil([&] {
        return env->container.read(connectivityProviderProvider)->state().status == ConnectivityStatus::connected;
    }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(findAny(u"modelDownloadView"_s), nullptr);
    EXPECT_FALSE(service.requestPaths().contains("/storage/models"));
}

TEST(ModelSizeTextTest, SizesAreWrittenWithOneDecimalInTheirUnit)
{
    const QString before = Translator::instance().locale();
    // The guard puts the previous locale back even when an ASSERT below returns early.
    const auto restore = qScopeGuard([&] { Translator::instance().setLocale(before); });
    const struct
    {
        qint64 bytes;
        QString english, persian;
    } cases[] = {
        {1023, u"1023 B"_s, u"۱۰۲۳ B"_s},      {1024, u"1.0 KB"_s, u"۱٫۰ KB"_s},
        {1'048'576, u"1.0 MB"_s, u"۱٫۰ MB"_s}, {1'073'741'824, u"1.0 GB"_s, u"۱٫۰ GB"_s},
        {1'572'864, u"1.5 MB"_s, u"۱٫۵ MB"_s}, {2500, u"2.4 KB"_s, u"۲٫۴ KB"_s},
        {4000, u"3.9 KB"_s, u"۳٫۹ KB"_s},      {0, u"0 B"_s, u"۰ B"_s},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(Translator::instance().setLocale(u"en_US"_s));
        EXPECT_EQ(ModelDownloadController::formatFileSize(c.bytes), c.english) << c.bytes;
        ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
        EXPECT_EQ(ModelDownloadController::formatFileSize(c.bytes), c.persian) << c.bytes;
    }
}

} // namespace
