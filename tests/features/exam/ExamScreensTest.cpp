#include "Application.h"
#include "ListExamRepository.h"
#include "ManualClock.h"
#include "TestSupport.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "core/time/SystemClock.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamCatalogueRows.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamSessionHooks.h"
#include "features/exam/domain/ExamUserSource.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using exam::testing::findVisible;

using namespace exam;

namespace {

class RecordingHooks : public ExamSessionHooks
{
public:
    QStringList calls;
    void sendExamCompletedReport(const QVariantMap &, Done done) override
    {
        calls.append("report");
        done(success(Unit{}));
    }
    void logStreamExam() override {}
    void safeExitExam(Done done) override
    {
        calls.append("safeExit");
        done(success(Unit{}));
    }
    void nextRouterManage() override { calls.append("next"); }
};

class ExamScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, new MemoryTokenStore);
        hooks = new RecordingHooks;
        container.overrideWith(examSessionHooksProvider, hooks);
        provider = new ExamProvider({}, std::make_shared<ServerClock>(&deviceClock));
        container.overrideWith(examProviderProvider, provider);
        user = new ExamUserSource;
        user->setState({true, false, 7, QStringLiteral("user"), QStringLiteral("کاربر نمونه"),
                        QStringLiteral("1234567890"), QVariantList{}});
        container.overrideWith(examUserSourceProvider, user);
        ExamModel exam;
        exam.id = 101;
        exam.title = QStringLiteral("آزمون خیاطی");
        exam.duration = 1;
        provider->selectExam(exam);

        Translator::instance().initialise();
        ASSERT_TRUE(exam::testing::storeToken(*container.read(tokenStoreProvider), TokenStore::accessTokenKey,
                                              QStringLiteral("token")));
        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        router = container.read(routerProvider);
    }

    void show(const char *location, int width)
    {
        window->resize(width, 800);
        ASSERT_TRUE(exam::testing::waitUntil([&] { return window->width() == width; }));
        router->go(QString::fromUtf8(location));
    }

    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        exam::testing::waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }

    void click(QQuickItem *item) { ASSERT_TRUE(item && QMetaObject::invokeMethod(item, "clicked")); }

    // The catalogue page of that width (the grid above 700, the list below)
    // in the window; null when it cannot be created.
    std::unique_ptr<QObject> catalogueAt(int width)
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Exam/Exam/screens/")
                                              + (width > 700 ? "ExamsPage.qml" : "ExamsPageMobile.qml")));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_NE(object, nullptr) << component.errorString().toStdString();
        if (auto *page = qobject_cast<QQuickItem *>(object.get())) {
            page->setParentItem(window->contentItem());
            page->setSize(QSizeF(width, 800));
        }
        return object;
    }

    exam::testing::MessageCatcher messages;
    ProviderContainer container;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
    RecordingHooks *hooks = nullptr;
    // The catalogue's status rules read the device's own time here.
    SystemClock deviceClock;
    ExamProvider *provider = nullptr;
    ExamUserSource *user = nullptr;
};

} // namespace

TEST_F(ExamScreensTest, EntryAndQuestionRoutesShowTheirVariantAtBothWidths)
{
    struct Case
    {
        const char *location;
        int width;
        const char *page;
    };
    const Case cases[] = {
        {"/home/commitmentRoute", 1280, "commitmentLetterDesktop"},
        {"/home/commitmentRoute", 600, "commitmentLetterMobile"},
        {"/home/examDetailRoute", 1280, "examDetailDesktop"},
        {"/home/examDetailRoute", 600, "examDetailMobile"},
        {"/home/examQuestionRoute", 1280, "examQuestionDesktop"},
        {"/home/examQuestionRoute", 600, "examQuestionMobile"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.location) + " at " + std::to_string(c.width));
        show(c.location, c.width);
        EXPECT_NE(find(QString::fromLatin1(c.page)), nullptr);
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(ExamScreensTest, WidePageScoresItsFourQuestions)
{
    show("/home/examQuestionRoute", 1280);
    ASSERT_NE(find("examQuestionDesktop"), nullptr);
    const int answers[] = {0, 1, 1, 3};
    for (int i = 0; i < 4; ++i) {
        click(find(QStringLiteral("option%1").arg(answers[i])));
        if (i < 3)
            click(find("nextButton"));
    }
    click(find("submitButton"));
    QQuickItem *text = find("resultText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("شما 3 از 4 سوال را درست پاسخ دادید!\nنمره: 75%"));
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(ExamScreensTest, NarrowDetailNeedsFourTicksAndWarnsWithoutTemplates)
{
    show("/home/examDetailRoute", 600);
    ASSERT_NE(find("examDetailMobile"), nullptr);
    QQuickItem *next = find("nextButton");
    ASSERT_NE(next, nullptr);
    EXPECT_NE(find("noImagesWarning"), nullptr);
    QQuickItem *candidate = find("candidateCheck");
    candidate->setProperty("checked", true);
    QMetaObject::invokeMethod(candidate, "toggled");
    EXPECT_FALSE(candidate->property("checked").toBool());
    for (const char *name : {"examCheck", "environmentCheck", "programsCheck"}) {
        QQuickItem *box = find(QString::fromLatin1(name));
        box->setProperty("checked", true);
        QMetaObject::invokeMethod(box, "toggled");
    }
    EXPECT_FALSE(next->property("enabled").toBool());

    user->setState(
        {true, false, 7, "user", "x", "1", QVariantList{QVariantMap{{"imageId", "a"}, {"cropImageId", "b"}}}});
    ASSERT_TRUE(exam::testing::waitUntil([&] { return !findVisible(window->contentItem(), "noImagesWarning"); }));
    candidate = find("candidateCheck");
    candidate->setProperty("checked", true);
    QMetaObject::invokeMethod(candidate, "toggled");
    EXPECT_TRUE(exam::testing::waitUntil([&] { return next->property("enabled").toBool(); }));
    click(next);
    EXPECT_EQ(hooks->calls, QStringList{"next"});
}

TEST_F(ExamScreensTest, NarrowLetterThatFitsEnablesItsButton)
{
    show("/home/commitmentRoute", 600);
    window->resize(600, 4000);
    QQuickItem *button = find("commitmentButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(exam::testing::waitUntil([&] { return button->property("enabled").toBool(); }));
}

namespace {

ExamModel examAt(qint64 id, qint64 startMinutes, qint64 endMinutes)
{
    const QDateTime now = QDateTime::currentDateTime();
    ExamModel exam;
    exam.id = id;
    exam.title = QStringLiteral("آزمون %1").arg(id);
    exam.startDate = now.addSecs(startMinutes * 60);
    exam.endDate = now.addSecs(endMinutes * 60);
    return exam;
}

} // namespace

TEST_F(ExamScreensTest, CatalogueFiltersByTabWideAndListsEverythingNarrow)
{
    exam::testing::ListExamRepository repository;
    repository.exams = QList<ExamModel>{examAt(1, -30, 60), examAt(2, 90, 200), examAt(3, -300, -200),
                                        examAt(4, -10, 50)};
    auto *catalogue = new ExamProvider([&] { return &repository; }, std::make_shared<ServerClock>(&deviceClock));
    container.overrideWith(examProviderProvider, catalogue);
    auto countIn = [&](QQuickItem *root, const char *type) {
        int n = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->isVisible() && QString::fromLatin1(item->metaObject()->className()).startsWith(type))
                ++n;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(root);
        return n;
    };
    for (int width : {1280, 600}) {
        SCOPED_TRACE(width);
        const std::unique_ptr<QObject> object = catalogueAt(width);
        ASSERT_NE(object, nullptr);
        auto *page = qobject_cast<QQuickItem *>(object.get());
        ASSERT_TRUE(exam::testing::waitUntil([&] { return catalogue->state().status == ResponseStatus::SUCCESS; }));
        if (width > 700) {
            EXPECT_TRUE(exam::testing::waitUntil([&] { return countIn(page, "ExamCard_QMLTYPE") == 2; }));
            catalogue->changeExamStatusTab(ExamStatusTab::futureExam);
            EXPECT_TRUE(exam::testing::waitUntil([&] { return countIn(page, "ExamCard_QMLTYPE") == 1; }));
            catalogue->changeExamStatusTab(ExamStatusTab::finishedExam);
            EXPECT_TRUE(exam::testing::waitUntil([&] { return countIn(page, "ExamCard_QMLTYPE") == 1; }));
        } else {
            EXPECT_TRUE(exam::testing::waitUntil([&] { return countIn(page, "ExamCardMobile_QMLTYPE") == 4; }));
        }
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(ExamScreensTest, ACatalogueThatFailsToLoadSaysSoAndRetries)
{
    // The wide grid says it in place of the cards, the narrow list below
    // its rows.
    for (int width : {1280, 600}) {
        SCOPED_TRACE(width);
        exam::testing::ListExamRepository repository;
        auto *catalogue = new ExamProvider([&] { return &repository; }, std::make_shared<ServerClock>(&deviceClock));
        container.overrideWith(examProviderProvider, catalogue);
        const std::unique_ptr<QObject> object = catalogueAt(width);
        ASSERT_NE(object, nullptr);
        auto *page = qobject_cast<QQuickItem *>(object.get());
        QQuickItem *failure = find("loadFailure");
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->property("text").toString(), QStringLiteral("Connection refused"));
        repository.exams = QList<ExamModel>{examAt(1, -30, 60)};
        click(find("retryButton"));
        EXPECT_TRUE(exam::testing::waitUntil([&] { return catalogue->state().status == ResponseStatus::SUCCESS; }));
        EXPECT_TRUE(exam::testing::waitUntil([&] { return !findVisible(window->contentItem(), "loadFailure"); }));
    }
}

namespace {

// The visible exam cards below `root`, by title.
QHash<QString, QQuickItem *> cardsIn(QQuickItem *root)
{
    QHash<QString, QQuickItem *> cards;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->isVisible() && QString::fromLatin1(item->metaObject()->className()).startsWith("ExamCard_QMLTYPE"))
            cards.insert(item->property("title").toString(), item);
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(root);
    return cards;
}

} // namespace

// A tick rebinds the card of the exam it changes and keeps every delegate;
// an exam that ends leaves the active tab and takes only its own card.
TEST_F(ExamScreensTest, ATickKeepsEveryCardAndAnEndingExamTakesOnlyItsOwn)
{
    const QDateTime start = QDateTime::currentDateTimeUtc();
    exam::testing::ManualClock device{start};
    auto clock = std::make_shared<ServerClock>(&device);
    const auto at = [&](qint64 id, qint64 startMinutes, qint64 endMinutes) {
        ExamModel exam;
        exam.id = id;
        exam.title = QStringLiteral("آزمون %1").arg(id);
        exam.startDate = start.addSecs(startMinutes * 60);
        exam.endDate = start.addSecs(endMinutes * 60);
        return exam;
    };
    exam::testing::ListExamRepository repository;
    repository.exams = QList<ExamModel>{at(1, -30, 90), at(2, -10, 10), at(3, -60, 180), at(4, -59, 1)};
    auto *catalogue = new ExamProvider([&] { return &repository; }, clock);
    container.overrideWith(examProviderProvider, catalogue);
    container.overrideWith(examCatalogueRowsProvider, new ExamCatalogueRows(catalogue, &device));
    const std::unique_ptr<QObject> object = catalogueAt(1280);
    ASSERT_NE(object, nullptr);
    auto *page = qobject_cast<QQuickItem *>(object.get());
    ASSERT_TRUE(exam::testing::waitUntil([&] { return cardsIn(page).size() == 4; }));
    const QHash<QString, QQuickItem *> before = cardsIn(page);
    QHash<QString, qreal> rings;
    QHash<QString, QPointer<QQuickItem>> alive;
    for (auto it = before.begin(); it != before.end(); ++it) {
        rings.insert(it.key(), it.value()->property("ringShare").toReal());
        alive.insert(it.key(), it.value());
    }
    // Views apply model changes when they lay out, before a frame; a
    // released delegate goes with the next deferred delete.
    const auto settle = [&] {
        int frames = 0;
        QMetaObject::Connection counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });
        window->requestUpdate();
        EXPECT_TRUE(exam::testing::waitUntil([&] { return frames > 0; }));
        QObject::disconnect(counting);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // The first ring to drop a degree: the twenty-minute exam's, within 4 s.
    device.advance(4000);
    settle();
    for (auto it = alive.begin(); it != alive.end(); ++it)
        EXPECT_FALSE(it.value().isNull()) << it.key().toStdString();
    QHash<QString, QQuickItem *> after = cardsIn(page);
    EXPECT_EQ(after, before);
    QStringList moved;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (it.value()->property("ringShare").toReal() != rings.value(it.key()))
            moved.append(it.key());
    EXPECT_EQ(moved, QStringList{QStringLiteral("آزمون 2")});

    device.advance(exam::testing::minuteMs);
    ASSERT_TRUE(exam::testing::waitUntil([&] { return cardsIn(page).size() == 3; }));
    settle();
    after = cardsIn(page);
    for (auto it = after.begin(); it != after.end(); ++it) {
        EXPECT_FALSE(alive.value(it.key()).isNull()) << it.key().toStdString();
        EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString();
    }
    EXPECT_FALSE(after.contains(QStringLiteral("آزمون 4")));
    EXPECT_EQ(messages.warnings(), QStringList());
}
