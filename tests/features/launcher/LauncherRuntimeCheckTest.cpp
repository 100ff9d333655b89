#include "FirstRunFixture.h"
#include "FixedRuntimeCheck.h"
#include "TestSupport.h"
#include "Wait.h"

#include "features/media_manager/screens/ModelDownloadController.h"
#include "shared/connectivity/ConnectivityProvider.h"
#include "shared/inference/InferenceRuntimeCheck.h"

#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

using Kind = RuntimeProblem::Kind;

struct Case
{
    const char *name;
    bool firstRun;
    RuntimeProblem problem;
};

const RuntimeProblem libraryMissing{Kind::LibraryMissing, u"onnxruntime.dll"_s, u"C:/Program Files/Exam"_s, {}, {}};
const RuntimeProblem visualCppMissing{
    Kind::VisualCppMissing, u"onnxruntime.dll"_s, u"C:/Program Files/Exam"_s, {u"vcruntime140.dll"_s}, {}};

class LauncherRuntimeCheckTest : public FirstRunFixture, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        FirstRunFixture::SetUp();
        if (!GetParam().firstRun)
            QSettings().setValue(FirstRunPreference::key, true);
        env->container.overrideWith(inferenceRuntimeCheckProvider, new FixedRuntimeCheck(GetParam().problem));
    }

    void click(const QString &name)
    {
        QQuickItem *target = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (target = find(name)) != nullptr; }));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    // Until the logo has played and the launcher has asked to go on.
    void waitForTheStartUp()
    {
        QQuickItem *launcher = findAny(u"mainLauncher"_s);
        ASSERT_NE(launcher, nullptr);
        auto *startUp = launcher->findChild<QObject *>(u"launcherStartUp"_s);
        ASSERT_NE(startUp, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !startUp->property("running").toBool(); }));
        // A first run would show the download once the service answers.
        ASSERT_TRUE(waitUntil([&] {
            return env->container.read(connectivityProviderProvider)->state().status == ConnectivityStatus::connected;
        }));
        ASSERT_TRUE(drainEvents());
    }

    // A first run downloads the models, then goes to sign-in; a later run
    // (no stored sign-in) goes to sign-in.
    void expectItGoesOn()
    {
        if (GetParam().firstRun) {
            ASSERT_TRUE(waitUntil([&] { return findAny(u"modelDownloadView"_s) != nullptr; }));
            ASSERT_TRUE(waitUntil(
                [&] { return env->clock->activeIntervals().contains(ModelDownloadController::downloadPauseMs); }));
            env->clock->advance(ModelDownloadController::downloadPauseMs);
        }
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
        EXPECT_EQ(service.requestPaths().contains("/storage/models"), GetParam().firstRun);
    }
};

TEST_P(LauncherRuntimeCheckTest, SaysWhatIsMissingAndWaitsForTheUser)
{
    const RuntimeProblem &problem = GetParam().problem;
    MessageCatcher log;
    launch();
    if (!problem) {
        // Nothing missing: nothing said, and the launcher goes on by itself.
        ASSERT_NO_FATAL_FAILURE(expectItGoesOn());
        EXPECT_FALSE(log.contains(u"onnxruntime.dll"_s));
        return;
    }

    ASSERT_TRUE(waitUntil([&] { return find(u"runtimeProblemText"_s) != nullptr; }));
    EXPECT_EQ(find(u"runtimeProblemText"_s)->property("text").toString(), problem.text());
    EXPECT_TRUE(problem.text().contains(u"onnxruntime.dll"_s));
    // What is to be downloaded has a button that opens its address.
    EXPECT_EQ(find(u"runtimeDownloadButton"_s) != nullptr, problem.kind == Kind::VisualCppMissing);
    // The program's output names the missing file, once.
    const QStringList logged = log.warnings().filter(u"onnxruntime.dll"_s);
    ASSERT_EQ(logged.size(), 1) << log.warnings().join(u"\n"_s).toStdString();
    EXPECT_EQ(logged.first(), problem.logText());

    // However long it stays, the launcher does not go on by itself: no
    // download, no refresh, no clock, no sign-in.
    ASSERT_NO_FATAL_FAILURE(waitForTheStartUp());
    env->advance(ModelDownloadController::completePauseMs + ModelDownloadController::downloadPauseMs);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(router->location(), "/");
    EXPECT_EQ(findAny(u"modelDownloadView"_s), nullptr);
    for (const char *path : {"/storage/models", "/auth/refreshTokens", "/setting/current-time"})
        EXPECT_FALSE(service.requestPaths().contains(path)) << path;
    EXPECT_NE(find(u"runtimeNotice"_s), nullptr);

    // Until asked to go on without it.
    ASSERT_NO_FATAL_FAILURE(click(u"runtimeContinueButton"_s));
    ASSERT_NO_FATAL_FAILURE(expectItGoesOn());
    EXPECT_EQ(log.warnings().filter(u"onnxruntime.dll"_s).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, LauncherRuntimeCheckTest,
                         ::testing::Values(Case{"LaterRunLibraryMissing", false, libraryMissing},
                                           Case{"FirstRunLibraryMissing", true, libraryMissing},
                                           Case{"LaterRunVisualCppMissing", false, visualCppMissing},
                                           Case{"LaterRunNothingMissing", false, {}}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
