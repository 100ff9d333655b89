#include "Application.h"
#include "ExamService.h"
#include "LayoutCheck.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/providers/ProviderContainer.h"
#include "core/router/RouterProvider.h"
#include "core/storage/MemoryTokenStore.h"
#include "core/storage/TokenStoreProvider.h"
#include "shared/http/ApiConfig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using exam::testing::findVisible;

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

class SignInScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        qputenv(ApiConfig::environmentVariable, service.baseUrl().toUtf8());
        ProviderContainer::setCurrent(&container);
        container.overrideWith(tokenStoreProvider, tokens);
        Translator::instance().initialise();
        Application::loadRoot(engine);
        ASSERT_EQ(engine.rootObjects().size(), 1);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        ASSERT_NE(window, nullptr);
        router = container.read(routerProvider);
    }

    QQuickItem *item(const QString &name)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = findVisible(window->contentItem(), name)) != nullptr; });
        return found;
    }

    void click(QQuickItem *target)
    {
        ASSERT_NE(target, nullptr);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    }

    void type(QQuickItem *field, const QString &text)
    {
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus();
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
        for (const QChar c : text) {
            const auto key = c.isDigit() && c.unicode() < 128 ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::NoModifier);
        }
    }

    void key(Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::sendKeyEvent(QTest::Click, window, key, text, modifiers);
    }

    QQuickItem *identifierInput() { return item(u"identifierField"_s)->property("field").value<QQuickItem *>(); }

    // From the launcher to the code form, submitting the identifier with Enter.
    void openCodeForm()
    {
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
        type(identifierInput(), ExamService::demoIdentifier);
        key(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("recover"); }));
        pin = item(u"pinCode"_s);
        ASSERT_NE(pin, nullptr);
    }

    QQuickItem *box(int position) { return findVisible(pin, u"pinBox"_s + QString::number(position)); }

    // The boxes' digits left to right, "_" for an empty box.
    QString boxes()
    {
        QString shown;
        for (int i = 0; i < 4; ++i) {
            const QString digit = box(i)->property("digit").toString();
            shown += digit.isEmpty() ? u"_"_s : digit;
        }
        return shown;
    }

    int focusedBox()
    {
        for (int i = 0; i < 4; ++i)
            if (box(i)->hasActiveFocus())
                return i;
        return -1;
    }

    // Closes the snack bar (a popup) and waits until its text is gone.
    void dismissSnackBar()
    {
        for (QObject *bar : window->contentItem()->findChildren<QObject *>(u"failureSnackBar"_s))
            if (!qobject_cast<QQuickItem *>(bar))
                QMetaObject::invokeMethod(bar, "close");
        waitUntil([&] { return snackBarText().isEmpty(); });
    }

    QString snackBarText()
    {
        QQuickItem *message = findVisible(window->contentItem(), u"failureSnackBarMessage"_s);
        return message ? message->property("text").toString() : QString();
    }

    ExamService service;
    MemoryTokenStore *tokens = new MemoryTokenStore;
    QQuickItem *pin = nullptr;
    ProviderContainer container;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    Router *router = nullptr;
};

TEST_F(SignInScreenTest, PersianDigitsAndTheCodeLeadFromTheLauncherToHome)
{
    exam::testing::MessageCatcher messages;
    // The launcher finds no stored sign-in and opens the identifier form.
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    EXPECT_NE(item(QStringLiteral("authPageDesktop")), nullptr);

    QQuickItem *identifier = item(QStringLiteral("identifierField"));
    ASSERT_NE(identifier, nullptr);
    auto *field = identifier->property("field").value<QQuickItem *>();
    type(field, QStringLiteral("۱۲۳۴۵۶۷۸۹۰"));
    EXPECT_EQ(field->property("text").toString(), ExamService::demoIdentifier);
    click(item(QStringLiteral("submitButton")));

    // The code form: the resend button waits for its countdown.
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("recover"); }));
    QQuickItem *resend = item(QStringLiteral("resendButton"));
    ASSERT_NE(resend, nullptr);
    EXPECT_FALSE(resend->isEnabled());

    const QString code = service.lastCode();
    ASSERT_EQ(code.size(), 4);
    type(item(QStringLiteral("pinBox0")), code);
    click(item(QStringLiteral("submitButton")));
    ASSERT_TRUE(waitUntil([&] { return router->location().startsWith(QLatin1String("/home")); }));

    const QJsonArray log = service.requests();
    QStringList paths;
    for (const QJsonValue entry : log)
        paths.append(entry[QStringLiteral("path")].toString());
    // The home frame may already be loading the new user's profile and exams.
    QStringList signInPaths = paths.mid(paths.indexOf(QStringLiteral("/auth/exists")));
    signInPaths.removeIf([](const QString &path) { return !path.startsWith(QLatin1String("/auth/")); });
    EXPECT_EQ(signInPaths, (QStringList{"/auth/exists", "/auth/recover", "/auth/login"}));
    EXPECT_EQ(log[paths.indexOf(QStringLiteral("/auth/exists"))][QStringLiteral("body")][QStringLiteral("identifier")]
                  .toString(),
              ExamService::demoIdentifier);
    EXPECT_TRUE(tokens->contains(TokenStore::accessTokenKey));
    EXPECT_EQ(messages.warnings(), QStringList());
}

TEST_F(SignInScreenTest, ATallWindowShowsTheNarrowPageAndAFailureShowsTheSnackBar)
{
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    window->resize(600, 900);
    ASSERT_NE(item(QStringLiteral("authPageMobile")), nullptr);

    service.addScenario({{"path", "/auth/exists"}, {"status", 500}, {"times", 1}});
    QQuickItem *identifier = item(QStringLiteral("identifierField"));
    ASSERT_NE(identifier, nullptr);
    type(identifier->property("field").value<QQuickItem *>(), QStringLiteral("9876543210"));
    click(item(QStringLiteral("submitButton")));
    QQuickItem *message = item(QStringLiteral("failureSnackBarMessage"));
    ASSERT_NE(message, nullptr);
    // The client's own text, in the interface's language, under the title
    // with its leading blank.
    EXPECT_EQ(message->property("text").toString(), u"سرور با کد وضعیت ۵۰۰ پاسخ داد."_s);
    EXPECT_EQ(item(u"failureSnackBarTitle"_s)->property("text").toString(), u" خطا"_s);
    EXPECT_EQ(router->currentRouteName(), QStringLiteral("auth"));
}

// The sign-up form's school: a read-only field in a card, its text in the
// middle and an arrow pointing left at its end (the left one in Persian);
// a tap changes nothing.
TEST_F(SignInScreenTest, TheSchoolDropDownIsAReadOnlyCardWithItsArrow)
{
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    router->go(u"/auth/register"_s);
    QQuickItem *card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = findVisible(window->contentItem(), u"schoolField"_s)) != nullptr; }));
    QQuickItem *field = findVisible(card, u"dropDownField"_s);
    QQuickItem *arrow = findVisible(card, u"icon_keyboard_arrow_left"_s);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(arrow, nullptr);
    const auto inWindow = [](QQuickItem *shape) {
        return shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    };
    ASSERT_TRUE(waitUntil([&] { return card->width() > 0 && inWindow(card).contains(inWindow(field)); }));
    EXPECT_EQ(field->property("text").toString(), u"انتخاب کنید"_s);
    EXPECT_TRUE(field->property("readOnly").toBool());
    EXPECT_EQ(field->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignHCenter));
    EXPECT_TRUE(inWindow(card).contains(inWindow(arrow)));
    EXPECT_LT(inWindow(arrow).center().x(), inWindow(field).center().x());
    EXPECT_FALSE(arrow->property("mirrorInRtl").toBool());

    click(field);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(field->property("text").toString(), u"انتخاب کنید"_s);
    EXPECT_EQ(router->currentRouteName(), u"register"_s);
}

// Both forms' columns take their page's card (wide) or the page (narrow),
// and their fields and buttons are drawn at the theme's heights.
TEST_F(SignInScreenTest, TheFormsFitTheWindowAtBothSizes)
{
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    for (const bool codeForm : {false, true}) {
        if (codeForm)
            openCodeForm();
        for (const QSize size : exam::testing::layoutSizes) {
            SCOPED_TRACE(std::to_string(size.width()) + (codeForm ? " code" : " identifier"));
            const bool wide = size.width() > size.height();
            ASSERT_TRUE(exam::testing::showAt(*window, size));
            const QString gone = wide ? u"authPageMobile"_s : u"authPageDesktop"_s;
            ASSERT_TRUE(waitUntil([&] { return findVisible(window->contentItem(), gone) == nullptr; }));
            // The scrolling column that holds the form: the form itself is
            // only as high as its fields and is centred in it.
            const exam::testing::MainContent form = wide ? exam::testing::MainContent{u"authDesktopScroll"_s, 0.3, 0.3}
                                                         : exam::testing::MainContent{u"authMobileScroll"_s, 0.8, 0.5};
            EXPECT_TRUE(exam::testing::layoutFits(*window, form));
        }
    }
}

// What either sign-in page draws of the code form and of the longer sign-up
// form: the whole form can be reached inside the window at every size; the
// narrow page centres it when it fits; a page too short for it scrolls under
// the wheel until the form's last button shows.
TEST_F(SignInScreenTest, ThePagesCentreTheFormOrScrollToItsEnd)
{
    window->resize(600, 900);
    openCodeForm();
    const auto inWindow = [](QQuickItem *shape) {
        return shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    };
    struct Case
    {
        QSize size;
        QString route;
        QString scroll; // the page shown at this size
        QString last;   // the form's lowest button
        bool fits;
    };
    const Case cases[] = {
        {QSize(600, 900), u"recover"_s, u"authMobileScroll"_s, u"backButton"_s, true},
        {QSize(600, 500), u"recover"_s, u"authDesktopScroll"_s, u"backButton"_s, false},
        {QSize(1280, 720), u"recover"_s, u"authDesktopScroll"_s, u"backButton"_s, true},
        {QSize(600, 900), u"register"_s, u"authMobileScroll"_s, u"submitButton"_s, true},
        {QSize(400, 420), u"register"_s, u"authMobileScroll"_s, u"submitButton"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + " "
                     + c.route.toStdString());
        if (router->currentRouteName() != c.route)
            router->go(u"/auth/"_s + c.route);
        ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == c.route; }));
        window->resize(c.size);
        // The window's content follows the resize once its events are in.
        ASSERT_TRUE(waitUntil([&] { return window->contentItem()->size() == QSizeF(c.size); }));
        QQuickItem *scroll = item(c.scroll);
        ASSERT_NE(scroll, nullptr);
        QQuickItem *content = item(c.scroll + u"Content"_s);
        QQuickItem *last = item(c.last);
        ASSERT_NE(content, nullptr);
        ASSERT_NE(last, nullptr);
        // The page has settled: its form lies inside its column.
        ASSERT_TRUE(waitUntil([&] {
            return inWindow(last).bottom() <= inWindow(content).bottom() && last->height() > 0 && scroll->height() > 0;
        }));
        const QRectF view = inWindow(scroll);
        EXPECT_TRUE(QRectF(QPointF(0, 0), c.size).contains(view)) << view.top() << " " << view.bottom();
        EXPECT_EQ(content->height() <= scroll->height(), c.fits) << content->height() << " in " << scroll->height();
        if (c.fits) {
            EXPECT_LE(inWindow(last).bottom(), view.bottom());
            if (c.scroll == u"authMobileScroll"_s) {
                // Centred: as much room above the column as below it, and
                // a good part of a tall window.
                const QRectF drawn = inWindow(content);
                EXPECT_NEAR(drawn.top() - view.top(), view.bottom() - drawn.bottom(), 1.0);
                EXPECT_GT(drawn.top() - view.top(), c.size.height() / 5.0);
            }
            continue;
        }
        // Too short: the end of the form is out of sight until the wheel
        // scrolls to it; the column's start was in sight at first.
        EXPECT_GE(inWindow(content).top(), view.top() - 1);
        EXPECT_GT(inWindow(last).bottom(), view.bottom());
        const QPointF centre = view.center();
        // A turn of the wheel each time the page has come to rest, as a
        // wheel sends them: a while apart.
        ulong stamp = 1'000'000;
        EXPECT_TRUE(waitUntil([&] {
            if (!scroll->property("moving").toBool()) {
                QWheelEvent wheel(centre, window->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                wheel.setTimestamp(stamp += 100);
                QGuiApplication::sendEvent(window, &wheel);
            }
            return inWindow(last).bottom() <= view.bottom() + 1;
        })) << inWindow(last).bottom()
            << " below " << view.bottom();
        EXPECT_GE(inWindow(last).top(), view.top());
        scroll->setProperty("contentY", 0);
    }
}

// Plays a key sequence on the code field: digits and other characters are
// typed; "<" is Backspace, "{" and "}" the left and right arrows, "@n" a click
// on box n, "[text]" a paste of text.
struct CodeCase
{
    const char *name;
    const char *keys;
    const char *boxes;
    int focused;
    const char *reported; // the last complete code passed on, "" for none
};

const CodeCase kCodeCases[] = {
    {"typing fills left to right", "1234", "1234", 3, "1234"},
    {"Persian digits become ASCII digits", "۱۲۳۴", "1234", 3, "1234"},
    {"letters are dropped", "1a2b", "12__", 2, ""},
    {"Backspace in an empty box goes back and clears that box", "12<", "1___", 1, ""},
    {"Backspace twice goes back twice", "123<<", "1___", 1, ""},
    {"Backspace in a filled box clears it and keeps the last code", "1234<", "123_", 3, "1234"},
    {"a filled box takes a new digit and moves on", "1234@19", "1934", 2, "1934"},
    {"changing the last box reports the new code", "12345", "1235", 3, "1235"},
    {"the arrows move between boxes", "12{9", "19__", 2, ""},
    {"the right arrow stops at the last box", "}}}}}7", "___7", 3, ""},
    {"boxes filled out of order give the whole code", "@23@34@01@12", "1234", 2, "1234"},
    {"a pasted code fills every box", "@2[1234]", "1234", 3, "1234"},
    {"a pasted code of Persian digits with blanks", "[۹ ۸ ۷ ۶]", "9876", 3, "9876"},
    {"a shorter paste fills from the focused box", "@1[56]", "_56_", 3, ""},
};

} // namespace

TEST_F(SignInScreenTest, TheCodeFieldFollowsKeySequences)
{
    openCodeForm();
    ASSERT_TRUE(waitUntil([&] { return focusedBox() == 0; })) << "the first box has the focus when the form opens";
    for (const CodeCase &c : kCodeCases) {
        SCOPED_TRACE(c.name);
        QMetaObject::invokeMethod(pin, "clear");
        ASSERT_EQ(focusedBox(), 0);
        const QString keys = QString::fromUtf8(c.keys);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QChar k = keys.at(i);
            if (k == u'<') {
                key(Qt::Key_Backspace);
            } else if (k == u'{') {
                key(Qt::Key_Left);
            } else if (k == u'}') {
                key(Qt::Key_Right);
            } else if (k == u'@') {
                click(box(keys.at(++i).digitValue()));
            } else if (k == u'[') {
                const qsizetype end = keys.indexOf(u']', i);
                QGuiApplication::clipboard()->setText(keys.mid(i + 1, end - i - 1));
                key(Qt::Key_V, {}, Qt::ControlModifier);
                i = end;
            } else {
                const auto code = k.isDigit() && k.unicode() < 128 ? Qt::Key(Qt::Key_0 + k.digitValue())
                                                                   : Qt::Key_unknown;
                const int before = focusedBox();
                key(code, QString(k));
                // A digit that went in starts the box's 180 ms pop.
                if (k.isDigit())
                    EXPECT_TRUE(box(before)->property("popping").toBool());
            }
        }
        EXPECT_EQ(boxes(), QString::fromUtf8(c.boxes));
        EXPECT_EQ(focusedBox(), c.focused);
        EXPECT_EQ(pin->property("lastCode").toString(), QString::fromUtf8(c.reported));
    }
    // The pop runs its course.
    EXPECT_TRUE(waitUntil([&] { return !box(3)->property("popping").toBool(); }));
}

TEST_F(SignInScreenTest, AWrongCodeStaysInTheBoxesAndTheRightOneInAnyOrderSignsIn)
{
    openCodeForm();
    ASSERT_TRUE(waitUntil([&] { return focusedBox() == 0; }));
    const QString code = service.lastCode();
    ASSERT_EQ(code.size(), 4);
    const QString wrong = QString::number((code.left(1).toInt() + 1) % 10) + code.mid(1);
    for (const QChar digit : wrong)
        key(Qt::Key(Qt::Key_0 + digit.digitValue()), QString(digit));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return snackBarText() == u"رمز اشتباه است"_s; }));
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(boxes(), wrong);
    EXPECT_EQ(router->currentRouteName(), u"recover"_s);

    // Typed over: the last two digits first, then the first two; Enter in
    // any box submits.
    click(box(2));
    for (const QChar digit : code.mid(2))
        key(Qt::Key(Qt::Key_0 + digit.digitValue()), QString(digit));
    click(box(0));
    for (const QChar digit : code.left(2))
        key(Qt::Key(Qt::Key_0 + digit.digitValue()), QString(digit));
    EXPECT_EQ(boxes(), code);
    key(Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return router->location().startsWith(QLatin1String("/home")); }));
    EXPECT_TRUE(tokens->contains(TokenStore::accessTokenKey));
}

TEST_F(SignInScreenTest, NoCodeIsRequestedWhenTheSignInCouldNotBeKept)
{
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    tokens->setUnusable(u"The name org.freedesktop.secrets was not provided by any .service files"_s);
    type(identifierInput(), ExamService::demoIdentifier);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !snackBarText().isEmpty(); }));
    EXPECT_EQ(snackBarText(), Translator::instance().t(u"errors.credentialStoreUnusable"_s));
    EXPECT_EQ(tokens->checks(), 1);
    EXPECT_TRUE(service.requestsTo(u"/auth/recover"_s).isEmpty());
    EXPECT_EQ(router->currentRouteName(), u"auth"_s);

    // Once the store is there, the same form goes on to the code.
    tokens->setUnusable(std::nullopt);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("recover"); }));
    EXPECT_EQ(service.requestsTo(u"/auth/recover"_s).size(), 1);
}

// Every failure the sign-in screens can show, provoked through the exam
// service or the token store; none of them may put an English sentence on
// the Persian screen, at either width, but for the texts given literally.
TEST_F(SignInScreenTest, FailuresAreShownInPersianOnTheRightSide)
{
    // Texts the service's contract gives literally, and the record reader's
    // own text for an answer that does not read.
    const QString flagsUnread = uR"(AuthExistsModel: "havePassword" is not a boolean)"_s;
    const QStringList literal{u"user not found"_s, u"code is null"_s, u"identifier is null"_s,
                              u"countDown more than 0"_s, flagsUnread};
    const auto t = [](const char *key, const QVariantMap &arguments = {}) {
        return Translator::instance().t(QString::fromLatin1(key), arguments);
    };
    struct Failure
    {
        const char *name;
        QJsonObject scenario;
        bool storeUnusable;
        QString shown;
    };
    const QList<Failure> identifierFailures{
        {"a server error",
         {{"path", "/auth/exists"}, {"status", 500}, {"times", 1}},
         false,
         t("errors.status", {{u"status"_s, 500}})},
        {"an answer that is no JSON",
         {{"path", "/auth/exists"}, {"status", 201}, {"body", "<html>busy</html>"}, {"times", 1}},
         false,
         t("errors.unreadableAnswer")},
        {"an empty answer", {{"path", "/auth/exists"}, {"status", 201}, {"times", 1}}, false, t("errors.emptyAnswer")},
        {"flags sent as texts",
         {{"path", "/auth/exists"},
          {"status", 201},
          {"body", QJsonObject{{"message", "user exists"}, {"exists", "true"}, {"havePassword", "false"}}},
          {"times", 1}},
         false,
         flagsUnread},
        {"no credential store", {}, true, t("errors.credentialStoreUnusable")},
        {"an identifier the service does not know",
         {{"path", "/auth/exists"},
          {"status", 201},
          {"body", QJsonObject{{"message", "user not found"}, {"exists", false}, {"havePassword", false}}},
          {"times", 1}},
         false,
         u"user not found"_s},
    };
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("auth"); }));
    type(identifierInput(), ExamService::demoIdentifier);
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        window->resize(size);
        const QString gone = size.width() > size.height() ? u"authPageMobile"_s : u"authPageDesktop"_s;
        ASSERT_TRUE(waitUntil([&] { return findVisible(window->contentItem(), gone) == nullptr; }));
        for (const Failure &failure : identifierFailures) {
            SCOPED_TRACE(failure.name);
            dismissSnackBar();
            if (!failure.scenario.isEmpty())
                service.addScenario(failure.scenario);
            tokens->setUnusable(failure.storeUnusable ? std::optional(u"locked"_s) : std::nullopt);
            identifierInput()->forceActiveFocus();
            key(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return snackBarText() == failure.shown; })) << snackBarText().toStdString();
            EXPECT_FALSE(failure.shown.contains(u"errors."_s));
            EXPECT_EQ(latinSentences(window->contentItem(), literal).join(u" | "_s).toStdString(), "");
            EXPECT_EQ(router->currentRouteName(), u"auth"_s);
            // The title and the message start at the right edge of the bar.
            QQuickItem *title = findVisible(window->contentItem(), u"failureSnackBarTitle"_s);
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        }
    }
    tokens->setUnusable(std::nullopt);

    // A field error and typed digits follow the layout direction too.
    identifierInput()->setProperty("text", QString());
    type(identifierInput(), u"123"_s);
    click(item(u"submitButton"_s));
    QQuickItem *fieldError = item(u"fieldError"_s);
    ASSERT_NE(fieldError, nullptr);
    // The cursor is back in the field that needs a change.
    EXPECT_TRUE(identifierInput()->hasActiveFocus());
    EXPECT_EQ(fieldError->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    EXPECT_EQ(identifierInput()->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    EXPECT_EQ(latinSentences(window->contentItem(), literal).join(u" | "_s).toStdString(), "");

    // The code form's failures: a wrong code and a failed resend.
    identifierInput()->setProperty("text", QString());
    type(identifierInput(), ExamService::demoIdentifier);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return router->currentRouteName() == QLatin1String("recover"); }));
    pin = item(u"pinCode"_s);
    service.addScenario({{"path", "/auth/login"}, {"status", 502}, {"times", 1}});
    for (const char *digit : {"1", "2", "3", "4"})
        key(Qt::Key(Qt::Key_0 + QString::fromLatin1(digit).toInt()), QString::fromLatin1(digit));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return snackBarText() == t("errors.status", {{u"status"_s, 502}}); }));
    EXPECT_EQ(latinSentences(window->contentItem(), literal).join(u" | "_s).toStdString(), "");
    // The digits of a code stay left to right.
    EXPECT_LT(box(0)->mapToScene({}).x(), box(3)->mapToScene({}).x());
}
