#include "Application.h"
#include "LayoutCheck.h"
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
#include "features/exam/domain/NarrowExamSession.h"
#include "features/exam/domain/QuestionPager.h"
#include "features/verify/VerifyProviders.h"
#include "features/verify/domain/ExamShellSession.h"
#include "util/fonts/FontLoader.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using exam::testing::findVisible;

using namespace exam;

namespace {

class RecordingHooks : public ExamSessionHooks
{
public:
    QStringList calls;
    bool reportFails = false;
    ReportAttempt lastOnAttempt;
    void sendExamCompletedReport(qint64, const QVariantMap &, QObject *, ReportAttempt onAttempt) override
    {
        calls.append("report");
        lastOnAttempt = onAttempt;
        onAttempt(reportFails ? ReportOutcome::NotYet : ReportOutcome::Accepted);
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
        // The narrow exam shell runs no proctoring session here.
        container.overrideWith(examShellSessionProvider, new ExamShellSession({}));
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

    void show(const char *location, int width, int height = 800)
    {
        window->resize(width, height);
        ASSERT_TRUE(exam::testing::waitUntil([&] { return window->width() == width && window->height() == height; }));
        router->go(QString::fromUtf8(location));
    }

    // Waits for the next frame: views and layouts are settled before it.
    void settle()
    {
        EXPECT_TRUE(exam::testing::nextFrames(*window, 1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A press and release of the mouse at the item's centre, where the
    // window sees it: only a drawn, uncovered control answers.
    void clickAtCentre(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        exam::testing::waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }

    void click(QQuickItem *item) { ASSERT_TRUE(item && QMetaObject::invokeMethod(item, "clicked")); }

    // The narrow question page's exam, submitted once its questions are
    // drawn: its end dialog's report status, or null.
    QQuickItem *submittedNarrowExam()
    {
        show("/home/examQuestionRoute", 600);
        QQuickItem *page = find(QStringLiteral("examQuestionMobile"));
        auto *session = page ? page->findChild<NarrowExamSession *>() : nullptr;
        if (!session || !exam::testing::waitUntil([&] { return session->drawn(); }))
            return nullptr;
        session->submitExam();
        return find(QStringLiteral("reportStatus"));
    }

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

// Each route shows its variant; the wide ones in the page card, its title
// and subtitle in the theme's large and medium title styles; the letter's
// and the detail's way on carries the verified-user icon.
TEST_F(ExamScreensTest, EntryAndQuestionRoutesShowTheirVariantAtBothWidths)
{
    struct Case
    {
        const char *location;
        int width;
        const char *page;
        // The control with the verified-user icon, if any.
        const char *verified;
        bool subtitle;
    };
    const Case cases[] = {
        {"/home/commitmentRoute", 1280, "commitmentLetterDesktop", "commitmentButton", true},
        {"/home/commitmentRoute", 600, "commitmentLetterMobile", "commitmentButton", false},
        {"/home/examDetailRoute", 1280, "examDetailDesktop", "verifyWithMobile", true},
        {"/home/examDetailRoute", 600, "examDetailMobile", "nextButton", false},
        {"/home/examQuestionRoute", 1280, "examQuestionDesktop", nullptr, false},
        {"/home/examQuestionRoute", 600, "examQuestionMobile", nullptr, false},
    };
    const auto pixelSize = [](QQuickItem *label) { return label->property("font").value<QFont>().pixelSize(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.location) + " at " + std::to_string(c.width));
        show(c.location, c.width);
        QQuickItem *page = find(QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr);
        if (c.verified) {
            QQuickItem *control = find(QString::fromLatin1(c.verified));
            ASSERT_NE(control, nullptr);
            EXPECT_NE(findVisible(control, QStringLiteral("icon_verified_user")), nullptr);
        }
        if (c.width > 700) {
            QQuickItem *title = findVisible(page, QStringLiteral("screenCardTitle"));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(pixelSize(title), 24);
            QQuickItem *subtitle = findVisible(page, QStringLiteral("screenCardSubtitle"));
            ASSERT_EQ(subtitle != nullptr, c.subtitle);
            if (subtitle)
                EXPECT_EQ(pixelSize(subtitle), 18);
        }
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

// Until the score has reached the service the end dialog says so, in
// Persian, and can still be confirmed; it says so again once it arrived.
TEST_F(ExamScreensTest, TheNarrowEndDialogSaysWhetherTheScoreHasArrived)
{
    hooks->reportFails = true;
    QQuickItem *status = submittedNarrowExam();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->property("text").toString().contains(QStringLiteral("هنوز به سرور نرسیده")))
        << status->property("text").toString().toStdString();
    QQuickItem *confirm = find(QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isEnabled());

    hooks->lastOnAttempt(ExamSessionHooks::ReportOutcome::Accepted);
    EXPECT_TRUE(status->property("text").toString().contains(QStringLiteral("به سرور رسید")));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// A score the service refused for good: the end dialog says so while it is
// open, in Persian, and nothing that comes later takes it back.
TEST_F(ExamScreensTest, TheNarrowEndDialogSaysWhenTheServiceRefusedTheScore)
{
    hooks->reportFails = true;
    QQuickItem *status = submittedNarrowExam();
    ASSERT_NE(status, nullptr);

    hooks->lastOnAttempt(ExamSessionHooks::ReportOutcome::Refused);
    const QString refused = status->property("text").toString();
    EXPECT_TRUE(refused.contains(QStringLiteral("نپذیرفت"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("دوباره فرستاده نمی‌شود")))
        << refused.toStdString();
    EXPECT_TRUE(status->isVisible());
    hooks->lastOnAttempt(ExamSessionHooks::ReportOutcome::NotYet);
    EXPECT_EQ(status->property("text").toString(), refused);
    EXPECT_TRUE(find(QStringLiteral("confirmButton"))->isEnabled());
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(ExamScreensTest, WidePageScoresItsFourQuestions)
{
    ASSERT_TRUE(Translator::instance().setLocale(QStringLiteral("fa_IR")));
    const auto english = qScopeGuard([] { Translator::instance().setLocale(QStringLiteral("en_US")); });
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
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("شما ۳ از ۴ سوال را درست پاسخ دادید!\nنمره: ۷۵٪"));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The question pages' buttons share their row, at least 70 high: "next"
// alone across it on the first question; then "previous", outlined and fully
// rounded, and "next" in equal halves 16 apart; on the last question
// "previous" and "submit", 16 apart on the narrow page and side by side on
// the wide one. Every control is drawn at its theme height.
TEST_F(ExamScreensTest, TheQuestionButtonsShareTheirRowAtBothWidths)
{
    struct Case
    {
        QSize size;
        const char *page;
        qreal lastGap;
    };
    const auto drawn = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // The space between two items side by side, whichever comes first.
    const auto gap = [&](QQuickItem *a, QQuickItem *b) {
        const QRectF left = drawn(a).left() < drawn(b).left() ? drawn(a) : drawn(b);
        const QRectF right = drawn(a).left() < drawn(b).left() ? drawn(b) : drawn(a);
        return right.left() - left.right();
    };
    for (const Case c :
         {Case{QSize(1280, 720), "examQuestionDesktop", 0}, Case{QSize(600, 900), "examQuestionMobile", 16}}) {
        SCOPED_TRACE(c.page);
        router->go(QStringLiteral("/home"));
        ASSERT_TRUE(exam::testing::showAt(*window, c.size));
        router->go(QStringLiteral("/home/examQuestionRoute"));
        QQuickItem *page = find(QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr);
        auto *session = page->findChild<QuestionPager *>();
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(exam::testing::waitUntil([&] { return session->count() > 0; }));
        EXPECT_TRUE(exam::testing::layoutFits(*window, {QString::fromLatin1(c.page), 0.5, 0.5}));
        QQuickItem *row = find(QStringLiteral("questionButtons"));
        ASSERT_NE(row, nullptr);

        QQuickItem *next = find(QStringLiteral("nextButton"));
        ASSERT_NE(next, nullptr);
        settle();
        EXPECT_EQ(findVisible(page, QStringLiteral("previousButton")), nullptr);
        EXPECT_GE(next->height(), 70);
        EXPECT_NEAR(next->width(), row->width(), 1.0);

        session->selectAnswer(0);
        session->nextQuestion();
        QQuickItem *previous = find(QStringLiteral("previousButton"));
        ASSERT_NE(previous, nullptr);
        settle();
        EXPECT_GE(previous->height(), 70);
        EXPECT_EQ(previous->height(), next->height());
        EXPECT_NEAR(previous->width(), next->width(), 1.0);
        EXPECT_NEAR(gap(previous, next), 16, 1.0);
        EXPECT_NEAR(previous->width() + 16 + next->width(), row->width(), 1.0);
        auto *outline = previous->property("background").value<QQuickItem *>();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->height(), previous->height());
        EXPECT_EQ(outline->property("radius").toInt(), 40);
        EXPECT_EQ(outline->property("border").value<QObject *>()->property("width").toInt(), 1);
        EXPECT_EQ(outline->property("border").value<QObject *>()->property("color").value<QColor>(),
                  QColor(QStringLiteral("#787B7E")));
        EXPECT_EQ(outline->property("color").value<QColor>().alpha(), 0);
        EXPECT_NE(findVisible(previous, QStringLiteral("icon_arrow_back")), nullptr);

        while (!session->isLast()) {
            session->selectAnswer(0);
            session->nextQuestion();
        }
        QQuickItem *submit = find(QStringLiteral("submitButton"));
        ASSERT_NE(submit, nullptr);
        settle();
        EXPECT_GE(submit->height(), 70);
        EXPECT_NEAR(gap(previous, submit), c.lastGap, 1.0);
        EXPECT_NEAR(previous->width() + c.lastGap + submit->width(), row->width(), 1.0);
        EXPECT_TRUE(exam::testing::layoutFits(*window, {QString::fromLatin1(c.page), 0.5, 0.5}));
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The questions walked with the keyboard alone: Tab reaches the options as
// one stop, where the arrows move and choose (wrapping, left and right after
// the reading direction) and Space chooses; Tab goes on to the buttons, which
// Space and Enter press; a button pressed from the keyboard hands the focus
// to the new question's options. Where the keyboard put the focus, the ring
// shows it. The options are made again for each question while the group
// holds the focus, and the page then goes: nothing is left to crash on.
TEST_F(ExamScreensTest, TheQuestionsAreAnsweredWithTheKeyboardAloneAtBothWidths)
{
    struct Case
    {
        int width;
        const char *page;
    };
    for (const Case c : {Case{1280, "examQuestionDesktop"}, Case{600, "examQuestionMobile"}}) {
        SCOPED_TRACE(c.width);
        show("/home/examQuestionRoute", c.width);
        QQuickItem *page = find(QString::fromLatin1(c.page));
        ASSERT_NE(page, nullptr);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto *session = page->findChild<QuestionPager *>();
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(exam::testing::waitUntil([&] { return session->count() > 0; }));
        const auto focused = [&] {
            QQuickItem *item = window->activeFocusItem();
            return item ? item->objectName() : QString();
        };
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(window, k, modifiers);
        };
        // The option with the ring, -1 for none.
        const auto ringed = [&] {
            for (int i = 0; i < 4; ++i) {
                QQuickItem *tile = findVisible(page, QStringLiteral("option%1").arg(i));
                if (tile && !exam::testing::shownItems(tile, QStringLiteral("focusRing")).isEmpty())
                    return i;
            }
            return -1;
        };

        // Tab, from wherever the page starts, reaches the options.
        for (int presses = 0; presses < 12 && focused() != QStringLiteral("options"); ++presses)
            key(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("options"));
        EXPECT_EQ(session->selected(), -1);
        EXPECT_EQ(ringed(), 0);
        const bool mirrored = window->activeFocusItem()->property("mirrored").toBool();
        struct Move
        {
            Qt::Key key;
            int chosen;
        };
        const Move moves[] = {{Qt::Key_Space, 0},
                              {Qt::Key_Down, 1},
                              {Qt::Key_Up, 0},
                              {Qt::Key_Up, 3},
                              {mirrored ? Qt::Key_Left : Qt::Key_Right, 0},
                              {mirrored ? Qt::Key_Right : Qt::Key_Left, 3}};
        for (const Move &move : moves) {
            key(move.key);
            EXPECT_EQ(session->selected(), move.chosen) << move.key;
            EXPECT_EQ(ringed(), move.chosen) << move.key;
        }
        EXPECT_EQ(focused(), QStringLiteral("options"));

        // Tab leaves the group for "next" (no "previous" on the first
        // question); Shift+Tab comes back to it.
        key(Qt::Key_Tab);
        EXPECT_EQ(focused(), QStringLiteral("nextButton"));
        EXPECT_FALSE(exam::testing::shownItems(window->activeFocusItem(), QStringLiteral("focusRing")).isEmpty());
        EXPECT_EQ(ringed(), -1);
        key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), QStringLiteral("options"));

        // Space on "next": the second question's options have the focus.
        key(Qt::Key_Tab);
        key(Qt::Key_Space);
        ASSERT_EQ(session->position(), 1);
        EXPECT_EQ(focused(), QStringLiteral("options"));
        EXPECT_EQ(ringed(), 0);
        key(Qt::Key_Space);
        EXPECT_EQ(session->selected(), 0);

        // "previous" then "next" in reading order; Enter presses either.
        key(Qt::Key_Tab);
        EXPECT_EQ(focused(), QStringLiteral("previousButton"));
        key(Qt::Key_Return);
        ASSERT_EQ(session->position(), 0);
        EXPECT_EQ(focused(), QStringLiteral("options"));
        EXPECT_EQ(session->selected(), 3);
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        ASSERT_EQ(session->position(), 1);

        // Down and Enter through the rest, to the last question's submit.
        while (!session->isLast()) {
            const int position = session->position();
            ASSERT_EQ(focused(), QStringLiteral("options")) << position;
            key(Qt::Key_Down);
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            ASSERT_EQ(focused(), QStringLiteral("nextButton")) << position;
            key(Qt::Key_Enter, Qt::KeypadModifier);
            ASSERT_EQ(session->position(), position + 1);
        }
        key(Qt::Key_Down);
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("submitButton"));
        key(Qt::Key_Space);
        // The end dialog: Tab reaches its button, Enter confirms it.
        ASSERT_NE(find(QStringLiteral("confirmButton")), nullptr);
        for (int presses = 0; presses < 4 && focused() != QStringLiteral("confirmButton"); ++presses)
            key(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("confirmButton"));
        key(Qt::Key_Return);
        if (c.width > 700)
            EXPECT_TRUE(exam::testing::waitUntil([&] { return !findVisible(window->contentItem(), c.page); }));
        else
            EXPECT_TRUE(exam::testing::waitUntil([&] {
                return hooks->calls == QStringList({"report", "safeExit", "next"});
            })) << hooks->calls.join(u',').toStdString();
    }
    EXPECT_TRUE(exam::testing::drainEvents());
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

// The candidate card opens expanded on the candidate's pictures (one that
// fails to load marked with the error icon); a press on its header folds
// them away (the card gets lower) and another brings them back; the checkbox
// in the header does not fold it.
TEST_F(ExamScreensTest, NarrowDetailsCandidateCardFoldsAndUnfolds)
{
    user->setState(
        {true, false, 7, "user", "x", "1", QVariantList{QVariantMap{{"imageId", "a"}, {"cropImageId", "b"}}}});
    show("/home/examDetailRoute", 600);
    const auto inWindow = [](QQuickItem *shape) {
        return shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    };
    QQuickItem *card = find("candidateCard");
    QQuickItem *details = find("candidateDetails");
    QQuickItem *header = find("candidateHeader");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(details, nullptr);
    ASSERT_NE(header, nullptr);
    // Expanded: the pictures' strip (100 high) lies inside the card, below its header.
    ASSERT_TRUE(exam::testing::waitUntil([&] { return details->height() >= 100; }));
    const qreal expanded = card->height();
    EXPECT_TRUE(inWindow(card).contains(inWindow(details)));
    EXPECT_GE(inWindow(details).top(), inWindow(header).bottom());
    // No service answers here: the picture fails, and its box says so with
    // the error icon.
    EXPECT_TRUE(
        exam::testing::waitUntil([&] { return findVisible(details, QStringLiteral("icon_error")) != nullptr; }));

    clickAtCentre(find("candidateCheck"));
    EXPECT_TRUE(exam::testing::waitUntil([&] { return find("candidateCheck")->property("checked").toBool(); }));
    EXPECT_TRUE(card->property("expanded").toBool());

    // A press on the header's text, away from the checkbox.
    const QRectF headerRect = inWindow(header);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(int(headerRect.center().x()), int(headerRect.center().y())));
    ASSERT_TRUE(exam::testing::waitUntil([&] { return !exam::testing::shown(details); }));
    EXPECT_LT(card->height(), expanded - 100);
    EXPECT_TRUE(find("candidateCheck")->property("checked").toBool());

    // Unfolded again: the strip is back inside the card. (Not the first
    // height to the pixel: the pictures' loading may have changed the
    // strip's content meanwhile.)
    const qreal folded = card->height();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(int(headerRect.center().x()), int(headerRect.center().y())));
    EXPECT_TRUE(exam::testing::waitUntil([&] { return exam::testing::shown(details) && details->height() >= 100; }));
    // The card follows its content once its layout has run again.
    EXPECT_TRUE(exam::testing::waitUntil([&] { return card->height() >= folded + 100; }))
        << card->height() << " folded " << folded;
    EXPECT_TRUE(inWindow(card).contains(inWindow(details)));
}

TEST_F(ExamScreensTest, NarrowLetterThatFitsEnablesItsButton)
{
    show("/home/commitmentRoute", 600);
    window->resize(600, 4000);
    QQuickItem *button = find("commitmentButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(exam::testing::waitUntil([&] { return button->property("enabled").toBool(); }));
}

// At 600 x 500 the letter is longer than its list: the button answers only
// once the list has been scrolled to within 50 pixels of its end, and stays
// so after scrolling back.
TEST_F(ExamScreensTest, NarrowLetterWorksOnlyOnceScrolledToItsEnd)
{
    // The letter's length is the application's Persian face's.
    ASSERT_FALSE(FontLoader::loadApplicationFonts().isEmpty());
    show("/home/commitmentRoute", 600, 500);
    QQuickItem *list = find("commitmentList");
    QQuickItem *button = find("commitmentButton");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(button, nullptr);
    settle();
    settle();
    const qreal maxExtent = list->property("contentHeight").toReal() - list->height();
    ASSERT_GT(maxExtent, 50) << list->property("contentHeight").toReal() << " " << list->height() << " "
                             << window->height();
    EXPECT_FALSE(button->property("enabled").toBool());
    clickAtCentre(button);
    EXPECT_TRUE(exam::testing::drainEvents());
    EXPECT_EQ(hooks->calls, QStringList());

    struct Step
    {
        qreal fromEnd;
        bool enabled;
    };
    const Step steps[] = {{maxExtent, false}, {50, false}, {49, true}, {maxExtent, true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.fromEnd);
        list->setProperty("contentY", maxExtent - step.fromEnd);
        settle();
        EXPECT_EQ(button->property("enabled").toBool(), step.enabled);
    }
    clickAtCentre(button);
    EXPECT_TRUE(exam::testing::waitUntil([&] { return hooks->calls == QStringList{"next"}; }));
    EXPECT_EQ(messages.warnings(), QStringList());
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

// The cards' grid (wide) and column (narrow) take the page, and every
// control is drawn at its theme height.
TEST_F(ExamScreensTest, TheCatalogueFitsTheWindowAtBothSizes)
{
    exam::testing::ListExamRepository repository;
    repository.exams = QList<ExamModel>{examAt(1, -30, 60), examAt(2, 90, 200), examAt(4, -10, 50)};
    auto *catalogue = new ExamProvider([&] { return &repository; }, std::make_shared<ServerClock>(&deviceClock));
    container.overrideWith(examProviderProvider, catalogue);
    for (const QSize size : exam::testing::layoutSizes) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(exam::testing::showAt(*window, size));
        const std::unique_ptr<QObject> object = catalogueAt(size.width());
        ASSERT_NE(object, nullptr);
        auto *page = qobject_cast<QQuickItem *>(object.get());
        page->setZ(1000);
        page->setSize(QSizeF(size));
        ASSERT_TRUE(exam::testing::waitUntil([&] { return catalogue->state().status == ResponseStatus::SUCCESS; }));
        const QString list = QString::fromLatin1(size.width() > 700 ? "examGrid" : "examColumn");
        ASSERT_NE(find(list), nullptr);
        ASSERT_TRUE(exam::testing::showAt(*window, size));
        EXPECT_TRUE(exam::testing::layoutFits(*window, {list, 0.6, 0.5}));
    }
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
    // released delegate goes with the next deferred delete (settle()).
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

// Each of the wide catalogue's tabs is drawn inside the window, answers a
// real click, and shows its own exams.
TEST_F(ExamScreensTest, WideTabsAreDrawnAndEachShowsItsExams)
{
    exam::testing::ListExamRepository repository;
    repository.exams = QList<ExamModel>{examAt(1, -30, 60), examAt(2, 90, 200), examAt(3, -300, -200),
                                        examAt(4, -10, 50)};
    auto *catalogue = new ExamProvider([&] { return &repository; }, std::make_shared<ServerClock>(&deviceClock));
    container.overrideWith(examProviderProvider, catalogue);
    show("/home", 1280, 720);
    ASSERT_NE(find("examsPage"), nullptr);
    const auto titles = [&] {
        QStringList shown = cardsIn(window->contentItem()).keys();
        shown.sort();
        return shown;
    };
    const QRectF inside(QPointF(0, 0), window->size());
    struct Case
    {
        int tab;
        QStringList titles;
    };
    const Case cases[] = {
        {1, {"آزمون 2"}},
        {2, {"آزمون 3"}},
        {0, {"آزمون 1", "آزمون 4"}},
    };
    ASSERT_TRUE(exam::testing::waitUntil([&] { return titles() == cases[2].titles; }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        QQuickItem *tab = find(QStringLiteral("tab%1").arg(c.tab));
        ASSERT_NE(tab, nullptr);
        settle();
        const QRectF drawn = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
        EXPECT_GT(drawn.width(), 100);
        EXPECT_GT(drawn.height(), 0);
        EXPECT_TRUE(inside.contains(drawn)) << drawn.x() << "," << drawn.y() << " " << drawn.width();
        clickAtCentre(tab);
        EXPECT_TRUE(exam::testing::waitUntil([&] { return int(catalogue->state().examStutusTab) == c.tab; }));
        EXPECT_TRUE(exam::testing::waitUntil([&] { return titles() == c.titles; })) << titles().join(',').toStdString();
        EXPECT_TRUE(tab->property("checked").toBool());
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The row's "ورود" / "مشاهده" pill is part of the row: a press on it opens
// the exam as a press anywhere else on the row does.
TEST_F(ExamScreensTest, APressOnANarrowRowsActionOpensTheExam)
{
    exam::testing::ListExamRepository repository;
    repository.exams = QList<ExamModel>{examAt(1, -30, 60)};
    auto *catalogue = new ExamProvider([&] { return &repository; }, std::make_shared<ServerClock>(&deviceClock));
    container.overrideWith(examProviderProvider, catalogue);
    show("/home", 600, 900);
    QQuickItem *action = find(QStringLiteral("rowAction"));
    ASSERT_NE(action, nullptr);
    settle();
    clickAtCentre(action);
    EXPECT_TRUE(exam::testing::waitUntil([&] { return router->location() != QStringLiteral("/home"); }));
    EXPECT_EQ(catalogue->state().selectedExam, repository.exams->first());
    EXPECT_EQ(messages.warnings(), QStringList());
}

// A long catalogue makes cards for what is in view, not for every exam.
TEST_F(ExamScreensTest, ALongCatalogueMakesOnlyTheCardsInView)
{
    exam::testing::ListExamRepository repository;
    QList<ExamModel> exams;
    for (int i = 0; i < 3000; ++i)
        exams.append(examAt(i + 1, -30, 60 + i));
    repository.exams = exams;
    auto *catalogue = new ExamProvider([&] { return &repository; }, std::make_shared<ServerClock>(&deviceClock));
    container.overrideWith(examProviderProvider, catalogue);
    // Every exam card below the page, shown or not.
    const std::function<int(QQuickItem *)> made = [&](QQuickItem *item) {
        int n = QString::fromLatin1(item->metaObject()->className()).startsWith("ExamCard") ? 1 : 0;
        for (QQuickItem *child : item->childItems())
            n += made(child);
        return n;
    };
    for (int width : {1280, 600}) {
        SCOPED_TRACE(width);
        const std::unique_ptr<QObject> object = catalogueAt(width);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(exam::testing::waitUntil([&] { return catalogue->state().status == ResponseStatus::SUCCESS; }));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        ASSERT_TRUE(exam::testing::waitUntil([&] { return made(page) > 0; }));
        settle();
        const int cards = made(page);
        EXPECT_GT(cards, 0);
        EXPECT_LT(cards, 100);
    }
}

// What the catalogue draws in motion and at its corners: choosing the
// profile slides the pages (both are partly in sight on the way, the
// profile's edge moving across the window); an upcoming exam's countdown
// brings each changed digit in from above (it moves down into place while
// the old one is below it); the card's picture is clipped to round corners
// of radius 40 (a point 6 pixels in from its corner shows the card, not the
// picture).
TEST_F(ExamScreensTest, TheCataloguesSlidesDigitsAndCornersAsDrawn)
{
    exam::testing::ListExamRepository repository;
    repository.exams = QList<ExamModel>{examAt(1, 90, 200)};
    auto *catalogue = new ExamProvider([&] { return &repository; }, std::make_shared<ServerClock>(&deviceClock));
    container.overrideWith(examProviderProvider, catalogue);
    const auto inWindow = [](QQuickItem *shape) {
        return shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    };

    show("/home", 600);
    QQuickItem *pages = find("cataloguePages");
    ASSERT_NE(pages, nullptr);
    settle();
    QQuickItem *profile = findVisible(window->contentItem(), "profilePage");
    ASSERT_EQ(profile, nullptr) << "the profile is in sight on the exams page";
    clickAtCentre(find("profileTab"));
    QSet<int> lefts;
    bool bothInSight = false;
    ASSERT_TRUE(exam::testing::waitUntil([&] {
        profile = findVisible(window->contentItem(), "profilePage");
        if (!profile)
            return false;
        const QRectF view = inWindow(pages);
        const QRectF drawn = inWindow(profile).intersected(view);
        lefts.insert(qRound(inWindow(profile).left()));
        bothInSight = bothInSight || (drawn.width() > 1 && drawn.width() < view.width() - 1);
        return qAbs(inWindow(profile).left() - view.left()) < 0.5;
    }));
    EXPECT_TRUE(bothInSight);
    EXPECT_GE(lefts.size(), 3u);
    EXPECT_TRUE(
        exam::testing::waitUntil([&] { return findVisible(window->contentItem(), "examsPageList") == nullptr; }));

    // The upcoming exams' tab of the wide grid.
    show("/home", 1280, 720);
    clickAtCentre(find("tab1"));
    ASSERT_TRUE(exam::testing::waitUntil([&] { return int(catalogue->state().examStutusTab) == 1; }));
    QQuickItem *image = find("imageView");
    ASSERT_NE(image, nullptr);
    // A seconds digit changes within a second: watch each digit for it.
    bool cameFromAbove = false;
    bool oldBelow = false;
    EXPECT_TRUE(exam::testing::waitUntil([&] {
        for (QQuickItem *digit : exam::testing::shownItems(window->contentItem(), "countdownDigit")) {
            if (digit->y() < -1) {
                cameFromAbove = true;
                for (QQuickItem *old : exam::testing::shownItems(digit->parentItem(), "leavingDigit"))
                    oldBelow = oldBelow || old->y() > digit->y() + digit->height() / 2;
            }
        }
        return cameFromAbove && oldBelow;
    }));

    // The new tab's grid has slid into place.
    ASSERT_TRUE(exam::testing::waitUntil(
        [&] { return QRectF(QPointF(0, 0), window->size()).contains(inWindow(image)) && image->width() > 100; }));
    // Once the grid has faded in, as a grab of the window shows it (the
    // picture's place taken with each grab: on a slow machine the grid may
    // still be sliding).
    QString seen;
    EXPECT_TRUE(exam::testing::waitUntil([&] {
        settle();
        const QRectF drawn = inWindow(image);
        const QImage frame = window->grabWindow();
        const auto at = [&](QPointF point) { return frame.pixelColor((point * window->devicePixelRatio()).toPoint()); };
        const QColor beside = at(drawn.topLeft() + QPointF(-2, drawn.height() / 2));
        const QColor corners[] = {at(drawn.topLeft() + QPointF(6, 6)), at(drawn.bottomRight() + QPointF(-7, -7))};
        const QColor inside[] = {at(drawn.center()), at(drawn.topLeft() + QPointF(drawn.width() / 2, 3))};
        seen = beside.name() + QStringLiteral(" corners ") + corners[0].name() + QStringLiteral(",") + corners[1].name()
               + QStringLiteral(" inside ") + inside[0].name() + QStringLiteral(",") + inside[1].name();
        return corners[0] == beside && corners[1] == beside && inside[0] != beside && inside[1] != beside;
    })) << seen.toStdString();
}

// Each change of a card's ring redraws it, so the ring changes its arc only
// when the arc moves by a step of about a pixel, not for every finer change
// of its value.
TEST_F(ExamScreensTest, TheRingRedrawsOnlyWhenItsArcMovesAPixel)
{
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Exam/Exam/screens/ProgressRing.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{QStringLiteral("value"), 0.5}}));
    auto *ring = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(ring, nullptr) << component.errorString().toStdString();
    ring->setParentItem(window->contentItem());
    ring->setSize(QSizeF(60, 60)); // the card's gauge: about 170 pixels around
    show("/home", 1280);
    settle();
    auto *arc = ring->findChild<QObject *>(QStringLiteral("arc"));
    ASSERT_NE(arc, nullptr);
    QSignalSpy changes(arc, SIGNAL(shapePathChanged()));
    ASSERT_TRUE(changes.isValid());
    struct Case
    {
        qreal value;
        bool moves;
    };
    // From 0.5: a change under a pixel of arc (1/170 of the turn) shows
    // nothing; one over a pixel, the end of the turn and its start do.
    for (const Case c : {Case{0.501, false}, Case{0.4995, false}, Case{0.51, true}, Case{0.5101, false},
                         Case{0.0, true}, Case{1.0, true}, Case{0.999, false}}) {
        changes.clear();
        ring->setProperty("value", c.value);
        settle();
        EXPECT_EQ(!changes.isEmpty(), c.moves) << "to " << c.value;
    }
}

// The countdown runs left to right in either language: the days leftmost,
// each title right of its number, a number's digits left to right.
TEST_F(ExamScreensTest, TheCountdownRunsLeftToRightInEitherLanguage)
{
    exam::testing::ListExamRepository repository;
    repository.exams = QList<ExamModel>{examAt(1, qint64(3) * 24 * 60, qint64(4) * 24 * 60)};
    container.overrideWith(examProviderProvider,
                           new ExamProvider([&] { return &repository; }, std::make_shared<ServerClock>(&deviceClock)));
    const QString before = Translator::instance().locale();
    const auto restore = qScopeGuard([&] { Translator::instance().setLocale(before); });
    const auto middleX = [](QQuickItem *item) { return item->mapToScene(item->boundingRect().center()).x(); };
    const struct
    {
        QString locale;
        QString days;
    } cases[] = {{QStringLiteral("fa_IR"), QStringLiteral("۰۲")}, {QStringLiteral("en_US"), QStringLiteral("02")}};
    for (const auto &[locale, days] : cases) {
        SCOPED_TRACE(locale.toStdString());
        ASSERT_TRUE(Translator::instance().setLocale(locale));
        show("/home", 1280, 720);
        clickAtCentre(find(QStringLiteral("tab1")));
        QList<QQuickItem *> units;
        for (int k = 0; k < 4; ++k)
            units.append(find(QStringLiteral("countdownUnit%1").arg(k)));
        ASSERT_FALSE(units.contains(nullptr));
        settle();
        for (int k = 0; k + 1 < 4; ++k)
            EXPECT_LT(middleX(units[k]), middleX(units[k + 1])) << k;
        for (QQuickItem *unit : units) {
            QQuickItem *number = findVisible(unit, QStringLiteral("countdownNumber"));
            QQuickItem *title = findVisible(unit, QStringLiteral("countdownTitle"));
            ASSERT_TRUE(number && title);
            EXPECT_LT(middleX(number), middleX(title)) << unit->objectName().toStdString();
        }
        // The days' digits: "02", its 0 left, in the interface's digits.
        const QList<QQuickItem *> digits = exam::testing::shownItems(units[0], QStringLiteral("countdownDigit"));
        ASSERT_EQ(digits.size(), 2);
        ASSERT_EQ(digits[0]->property("text").toString() + digits[1]->property("text").toString(), days);
        EXPECT_LT(middleX(digits[0]), middleX(digits[1]));
    }
}

// The exam screens' number texts in the Persian interface, at both widths:
// Persian digits wherever the screen writes a number.
TEST_F(ExamScreensTest, NumberTextsArePersianAtBothWidths)
{
    ASSERT_TRUE(Translator::instance().setLocale(QStringLiteral("fa_IR")));
    const auto english = qScopeGuard([] { Translator::instance().setLocale(QStringLiteral("en_US")); });
    const struct
    {
        const char *route;
        int width;
        const char *name;
        QString expected;
    } cases[] = {
        {"/home/examDetailRoute", 1280, "durationText", QStringLiteral("زمان آزمون ۱ دقیقه")},
        {"/home/examDetailRoute", 1280, "questionCountText", QStringLiteral("۴ سوال")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.route) + " at " + std::to_string(c.width) + ": " + c.name);
        show(c.route, c.width);
        QQuickItem *text = nullptr;
        EXPECT_TRUE(exam::testing::waitUntil([&] {
            text = findVisible(window->contentItem(), QString::fromLatin1(c.name));
            return text && text->property("text").toString() == c.expected;
        })) << (text ? text->property("text").toString().toStdString() : std::string("not shown"));
    }
    // The narrow question page, once its questions are drawn.
    show("/home/examQuestionRoute", 600);
    QQuickItem *page = find(QStringLiteral("examQuestionMobile"));
    ASSERT_NE(page, nullptr);
    auto *session = page->findChild<NarrowExamSession *>();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(exam::testing::waitUntil([&] { return session->drawn(); }));
    ASSERT_GT(session->count(), 0);
    QQuickItem *progress = find(QStringLiteral("progressText"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->property("text").toString(),
              QStringLiteral("۱ / ") + Translator::instance().number(session->count()));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// Confirming the wide page's score pops its route: the frame around it
// goes, and its content with it, without being laid out again among items
// already destroyed (which crashed the program).
TEST_F(ExamScreensTest, ConfirmingTheWideScoreLeavesTheQuestionPage)
{
    show("/home/examQuestionRoute", 1280);
    ASSERT_NE(find("examQuestionDesktop"), nullptr);
    for (int i = 0; i < 4; ++i) {
        click(find(QStringLiteral("option0")));
        if (i < 3)
            click(find("nextButton"));
    }
    click(find("submitButton"));
    click(find("confirmButton"));
    EXPECT_TRUE(exam::testing::waitUntil([&] { return !findVisible(window->contentItem(), "examQuestionDesktop"); }));
    EXPECT_TRUE(exam::testing::drainEvents());
    EXPECT_EQ(messages.warnings(), QStringList());
}
