#include "Application.h"
#include "ExamService.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/media_manager/screens/FirstRunPreference.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellSession.h"
#include "shared/http/HttpError.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The demo examinee's catalogue in a wide window, loaded once from the local
// exam service.
class CatalogueFailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        QSettings().setValue(FirstRunPreference::key, true);
        Translator::instance().initialise();
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        // The narrow exam shell runs no proctoring session here.
        env->container.overrideWith(examShellSessionProvider, new ExamShellSession({}));
        ASSERT_TRUE(storeSignIn(service, *env->tokens, ExamService::demoIdentifier));
        engine = std::make_unique<QQmlApplicationEngine>();
        window = loadMainWindow(*engine, QSize(1280, 800));
        ASSERT_NE(window, nullptr);
        env->container.read(routerProvider)->go(u"/home"_s);
        catalogue = env->container.read(examProviderProvider);
    }

    void TearDown() override
    {
        engine.reset();
        ProviderContainer::setCurrent(nullptr);
        env.reset();
    }

    QQuickItem *item(const QString &name) const { return shownItems(window->contentItem(), name).value(0); }

    QRectF inWindow(QQuickItem *shape) const
    {
        return shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    ExamProvider *catalogue = nullptr;
};

} // namespace

// With the service stopped, reloading the catalogue keeps the exams it has
// but says above them that they could not be loaded again, with a retry.
TEST_F(CatalogueFailureTest, AStaleCatalogueSaysItCouldNotBeReloaded)
{
    QQuickItem *grid = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        grid = item(u"examGrid"_s);
        return grid && catalogue->state().status == ResponseStatus::SUCCESS;
    }));
    // The tab that has exams in the test's virtual time.
    int tab = 0;
    while (tab < 2 && catalogue->rows(tab).isEmpty())
        ++tab;
    catalogue->changeTab(tab);
    ASSERT_TRUE(waitUntil([&] { return grid->property("count").toInt() > 0; }));
    const int cards = grid->property("count").toInt();

    MessageCatcher messages;
    // The connection closes without an answer, as it does when the service
    // is stopped.
    service.addScenario({{u"path"_s, u"/exam"_s}, {u"method"_s, u"GET"_s}, {u"drop"_s, true}});
    catalogue->reload();
    QQuickItem *failure = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (failure = item(u"loadFailure"_s)) != nullptr; }))
        << "the stale exams are shown without a word";
    EXPECT_EQ(failure->property("text").toString(), HttpError::of(HttpError::Kind::Connection).text());
    EXPECT_EQ(item(u"loadFailureTitle"_s)->property("text").toString(),
              Translator::instance().t(u"catalogue.loadFailed"_s));
    // The exams stay, below the failure, which is only as tall as its lines.
    EXPECT_EQ(grid->property("count").toInt(), cards);
    QQuickItem *box = failure->parentItem();
    EXPECT_LE(box->height(), box->implicitHeight() + 1);
    EXPECT_LT(inWindow(grid).top() + grid->property("cellHeight").toReal(), window->height())
        << "the exams are pushed out of sight";
    QQuickItem *retry = item(u"retryButton"_s);
    ASSERT_NE(retry, nullptr);
    EXPECT_LE(inWindow(retry).bottom(), inWindow(grid).top());
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(messages.warnings().size(), 1) << messages.warnings().join(u"\n"_s).toStdString();

    service.clearScenarios();
    QMetaObject::invokeMethod(retry, "clicked");
    EXPECT_TRUE(waitUntil([&] { return catalogue->state().status == ResponseStatus::SUCCESS; }));
    EXPECT_EQ(item(u"loadFailure"_s), nullptr);
    EXPECT_EQ(grid->property("count").toInt(), cards);
}
