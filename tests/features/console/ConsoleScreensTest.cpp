#include "Application.h"
#include "ExamService.h"
#include "LayoutCheck.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/router/RouterProvider.h"
#include "features/console/media/EvidenceVideo.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/media_manager/screens/FirstRunPreference.h"
#include "util/theme/FeatureColor.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The main window of the administrator demo user on the exam detail of the
// active demo exam, which is the proctor console.
class ConsoleScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        // Evidence videos are fetched afresh by every run.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
        QSettings().setValue(FirstRunPreference::key, true);
        Translator::instance().initialise();
        env = std::make_unique<TestContainer>(service);
        ProviderContainer::setCurrent(&env->container);
        ASSERT_TRUE(storeSignIn(service, *env->tokens, u"3234567890"_s));
        engine = std::make_unique<QQmlApplicationEngine>();
        window = loadMainWindow(*engine, QSize(1280, 800));
        ASSERT_NE(window, nullptr);

        ASSERT_TRUE(selectListedExam(*env->container.read(examProviderProvider), 101));
        env->container.read(routerProvider)->go(u"/home/examDetailRoute"_s);
        ASSERT_TRUE(waitUntil([&] { return item(u"onlineExamDetailAdminPage"_s) != nullptr; }));
    }

    void TearDown() override
    {
        engine.reset();
        ProviderContainer::setCurrent(nullptr);
        env.reset();
    }

    QQuickItem *item(const QString &name) const { return shownItems(window->contentItem(), name).value(0); }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    exam::testing::MessageCatcher messages;
};

} // namespace

// The examinees' tiles take the page and the controls are drawn at their
// theme heights.
TEST_F(ConsoleScreensTest, TheTilesFitTheWindowAtBothSizes)
{
    ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile2"_s) != nullptr; }));
    for (const QSize size : layoutSizes) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(showAt(*window, size));
        EXPECT_TRUE(layoutFits(*window, {u"examineeGrid"_s, 0.5, 0.5}));
    }
}

TEST_F(ConsoleScreensTest, TilesSelectionAndPane)
{
    // The tiles' model, checked from empty to filled and through the selection.
    QQuickItem *tiles = item(u"examineeGrid"_s);
    ASSERT_NE(tiles, nullptr);
    auto *model = tiles->property("model").value<QAbstractItemModel *>();
    ASSERT_NE(model, nullptr);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The exam's live reports and its group's users.
    ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile2"_s) != nullptr; }));
    EXPECT_FALSE(service.requestsTo(u"/users/1/group-users"_s).isEmpty());
    EXPECT_EQ(item(u"examineePane"_s), nullptr);
    QQuickItem *grid = item(u"examineeGrid"_s);
    ASSERT_NE(grid, nullptr);
    const int wholeColumns = grid->property("columns").toInt();
    EXPECT_EQ(wholeColumns, int(grid->width() / 350));
    EXPECT_EQ(shownItems(window->contentItem(), u"examineeName"_s).size(), 3);

    QMetaObject::invokeMethod(item(u"examineeTile0"_s), "clicked");
    ASSERT_TRUE(waitUntil([&] { return item(u"examineePane"_s) != nullptr; }));
    QQuickItem *pane = item(u"examineePane"_s);
    // Six parts of the width to the pane, four to the grid.
    EXPECT_TRUE(waitUntil([&] { return pane->width() > grid->width() * 1.3; }));
    EXPECT_FALSE(item(u"examineePaneName"_s)->property("text").toString().isEmpty());
    EXPECT_EQ(grid->property("columns").toInt(), std::max(1, int(grid->width() / 280)));
    // The selection loads the examinee's alerts and both groupings.
    ASSERT_TRUE(waitUntil([&] {
        for (ManualTimer *timer : env->clock->runningTimers()) {
            if (timer->interval() == 50)
                timer->fire();
        }
        return service.requestsTo(u"/environment/admin/exam/101/reports/grouped"_s).size() >= 2;
    }));

    // The security panel: steps, score, face pictures and the alert list.
    const auto settle = [&](const std::function<bool()> &done) {
        return waitUntil([&] {
            for (ManualTimer *timer : env->clock->runningTimers()) {
                if (timer->interval() == 50)
                    timer->fire();
            }
            return done();
        });
    };
    QQuickItem *alerts = item(u"alertRows"_s);
    ASSERT_TRUE(settle([&] { return (alerts = item(u"alertRows"_s)) && alerts->property("count").toInt() == 6; }));
    auto *alertModel = alerts->property("model").value<QAbstractItemModel *>();
    ASSERT_NE(alertModel, nullptr);
    QAbstractItemModelTester alertTester(alertModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first examinee passed every step before the exam and has two high
    // and two medium alerts: 100 - 2 x 15 - 2 x 6.
    EXPECT_TRUE(settle([&] {
        QQuickItem *score = item(u"gaugeScore"_s);
        return score && score->property("text").toString() == u"۵۸"_s;
    })) << item(u"gaugeScore"_s)->property("text").toString().toStdString();
    // The tiles' report counts, the score and the alerts read in Persian
    // digits; only the tile's fixed time is Latin.
    EXPECT_EQ(latinDigitTexts(window->contentItem(), {QRegularExpression(u"^شروع: 15:00 \\| "_s)})
                  .join(u" | "_s)
                  .toStdString(),
              "");
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(item(u"progressStep%1"_s.arg(step))->property("checked").toBool()) << step;
    EXPECT_FALSE(item(u"progressStep4"_s)->property("checked").toBool());
    EXPECT_TRUE(settle([&] { return shownItems(window->contentItem(), u"facePicture"_s).size() >= 2; }));
    EXPECT_NE(item(u"userControlView"_s), nullptr);
    EXPECT_NE(item(u"examRoomView"_s), nullptr);
    // Until the proctor joins the examinee's room: the placeholder, "OFF",
    // the call button and no media toggles.
    EXPECT_EQ(item(u"roomBadge"_s)->property("text").toString(), u"OFF"_s);
    EXPECT_NE(item(u"roomCall"_s), nullptr);
    EXPECT_EQ(item(u"roomCamera"_s), nullptr);

    // The newest alert expands to its evidence videos and acknowledges.
    QQuickItem *newest = item(u"alertCard0"_s);
    ASSERT_NE(newest, nullptr);
    QMetaObject::invokeMethod(newest, "clicked");
    ASSERT_TRUE(waitUntil([&] { return item(u"acknowledgeButton"_s) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return shownItems(window->contentItem(), u"videoCard"_s).size() == 2; }));
    // Both videos download through the signed-in client and open.
    EXPECT_TRUE(waitUntil([&] { return shownItems(window->contentItem(), u"videoFrame"_s).size() == 2; }));
    for (const QString &id : {u"7001"_s, u"7002"_s}) {
        const QJsonArray fetched = service.requestsTo(u"/storage/download/"_s + id);
        ASSERT_EQ(fetched.size(), 1) << id.toStdString();
        EXPECT_TRUE(fetched.first().toObject().value(u"rawQuery"_s).toString().isEmpty());
    }
    QMetaObject::invokeMethod(item(u"acknowledgeButton"_s), "clicked");
    const int acknowledgedRole = alertModel->roleNames().key("acknowledged");
    EXPECT_TRUE(settle([&] {
        return !service.requestsTo(u"/environment/admin/reports/"_s).isEmpty()
               && item(u"acknowledgeButton"_s) == nullptr && alertModel->index(0, 0).data(acknowledgedRole).toBool();
    }));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// How the page is drawn: the examinees in the shared screen card with its
// back button; the pane grows in beside it from the reading-order start
// (its edge moves across the window, not only its opacity); the room card
// is as high as the window divided by 2.5, its buttons in a column 65 wide
// over the video's bottom right corner, and a divider 20 high draws its line
// below it; its avatar shimmers until its picture has come.
TEST_F(ConsoleScreensTest, TheCardThePaneTheRoomAndTheAvatarAsDrawn)
{
    const auto inWindow = [](QQuickItem *shape) {
        return shape->mapRectToScene(QRectF(0, 0, shape->width(), shape->height()));
    };
    const QRectF windowRect(0, 0, window->width(), window->height());
    QQuickItem *panes = item(u"consolePanes"_s);
    QQuickItem *card = item(u"examineesCard"_s);
    ASSERT_NE(panes, nullptr);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile0"_s) != nullptr; }));
    // Alone, the card fills the frame, most of the window.
    EXPECT_NEAR(card->width(), panes->width(), 1.0);
    EXPECT_GT(inWindow(card).width() * inWindow(card).height(), windowRect.width() * windowRect.height() / 2);
    EXPECT_EQ(item(u"screenCardTitle"_s)->property("text").toString(), u"آزمون دهندگان (آزمون خیاطی مقدماتی)"_s);
    QQuickItem *back = item(u"screenCardBack"_s);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(inWindow(card).contains(inWindow(back)));

    // The avatar's picture (the first face record's) takes a while to come.
    service.addScenario({{"path", "/storage/download/10"}, {"delayMs", 1500}, {"times", 5}});
    QMetaObject::invokeMethod(item(u"examineeTile0"_s), "clicked");
    ASSERT_TRUE(waitUntil([&] { return item(u"sidePane"_s) != nullptr; }));
    QQuickItem *side = item(u"sidePane"_s);
    // The pane's edges in the window, seen while it comes in.
    QSet<QPair<int, int>> edges;
    qreal narrowest = side->width();
    ASSERT_TRUE(waitUntil([&] {
        const QRectF drawn = inWindow(side);
        edges.insert({qRound(drawn.left()), qRound(drawn.right())});
        narrowest = std::min(narrowest, drawn.width());
        return panes->property("sideProgress").toReal() == 1.0;
    }));
    EXPECT_GE(edges.size(), 3u) << "the pane appears without moving";
    EXPECT_LT(narrowest, side->width() / 2);
    const qreal parts = panes->width() - 10;
    EXPECT_NEAR(side->width(), parts * 0.6, 1.0);
    EXPECT_NEAR(card->width(), parts * 0.4, 1.0);
    EXPECT_TRUE(windowRect.contains(inWindow(side)));

    QQuickItem *room = item(u"examRoomView"_s);
    ASSERT_NE(room, nullptr);
    EXPECT_NEAR(room->height(), window->height() / 2.5, 1.0);
    EXPECT_TRUE(windowRect.contains(inWindow(room)));
    // In a window of 1036 px, as in a wider one, the room's video fills its
    // card with the buttons over its bottom right corner, and the title
    // stays between the card's two ends.
    for (const QSize size : {QSize(1036, 720), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(showAt(*window, size));
        ASSERT_TRUE(waitUntil([&] { return panes->property("sideProgress").toReal() == 1.0; }));
        const QRectF video = inWindow(item(u"roomVideoArea"_s));
        QQuickItem *buttonColumn = item(u"roomButtons"_s);
        ASSERT_NE(buttonColumn, nullptr);
        // Still once its height has followed the buttons it holds.
        QRectF buttons;
        ASSERT_TRUE(waitUntil([&] {
            const QRectF before = inWindow(buttonColumn);
            if (!nextFrames(*window, 2))
                return false;
            buttons = inWindow(buttonColumn);
            return buttons == before;
        }));
        EXPECT_NEAR(video.height(), room->height() - 8, 1.0);
        EXPECT_NEAR(video.width(), room->width() - 8, 1.0);
        EXPECT_TRUE(video.contains(buttons));
        EXPECT_NEAR(buttons.width(), 65, 0.5);
        EXPECT_NEAR(video.right() - buttons.right(), 8, 1.0);
        EXPECT_NEAR(video.bottom() - buttons.bottom(), 8, 1.0);
        EXPECT_TRUE(buttons.contains(inWindow(item(u"roomCall"_s))));
        QQuickItem *title = item(u"screenCardTitle"_s);
        EXPECT_LE(title->property("contentWidth").toReal(), title->width());
        EXPECT_FALSE(inWindow(back).intersects(inWindow(title)));
        EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 24);

        QQuickItem *divider = item(u"roomDivider"_s);
        QQuickItem *line = item(u"roomDividerLine"_s);
        ASSERT_NE(divider, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(divider->height(), 20);
        EXPECT_GE(inWindow(divider).top(), inWindow(room).bottom() - 0.5);
        EXPECT_EQ(line->height(), 1);
        EXPECT_NEAR(inWindow(line).center().y(), inWindow(divider).center().y(), 0.5);
        EXPECT_EQ(inWindow(line).width(), inWindow(divider).width());
        const auto lineColor = line->property("color").value<QColor>();
        EXPECT_EQ(lineColor.rgb(), QColor(u"#CACCCE"_s).rgb());
        EXPECT_EQ(lineColor.alpha(), 50);
    }

    QQuickItem *avatar = item(u"roomAvatar"_s);
    QQuickItem *shimmer = item(u"avatarShimmer"_s);
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(shimmer, nullptr) << "no shimmer while the avatar loads";
    EXPECT_EQ(inWindow(shimmer), inWindow(avatar));
    EXPECT_GT(avatar->width(), 0);
    // The band sweeps across it.
    const qreal firstSweep = shimmer->property("sweep").toReal();
    EXPECT_TRUE(waitUntil([&] { return shimmer->property("sweep").toReal() != firstSweep; }));
    EXPECT_TRUE(waitUntil([&] { return item(u"avatarShimmer"_s) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] {
        const auto pictures = shownItems(avatar, u"storedPicture"_s);
        return !pictures.isEmpty() && inWindow(pictures.first()) == inWindow(avatar);
    }));

    // Back to the catalogue.
    QMetaObject::invokeMethod(back, "clicked");
    EXPECT_TRUE(waitUntil([&] { return item(u"onlineExamDetailAdminPage"_s) == nullptr; }));
}

// The group's users change while an examinee is shown: one who is no longer
// in the group is no longer shown.
TEST_F(ConsoleScreensTest, ThePaneClosesWhenItsExamineeLeavesTheGroup)
{
    ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile2"_s) != nullptr; }));
    QQuickItem *tiles = item(u"examineeGrid"_s);
    ASSERT_EQ(tiles->property("count").toInt(), 3);
    QMetaObject::invokeMethod(item(u"examineeTile1"_s), "clicked");
    QQuickItem *name = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (name = item(u"examineePaneName"_s)) != nullptr; }));
    const QString shownName = name->property("text").toString();

    // The group now holds its first examinee only.
    service.environment("POST", u"console-load"_s, {{u"examinees"_s, 1}, {u"alerts"_s, 0}});
    auto *grid = item(u"onlineExamDetailAdminPage"_s)->property("grid").value<QObject *>();
    ASSERT_NE(grid, nullptr);
    QMetaObject::invokeMethod(grid, "open");
    ASSERT_TRUE(waitUntil([&] { return tiles->property("count").toInt() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return item(u"examineePane"_s) == nullptr; })) << shownName.toStdString();
}

// Each tile counts the reports about its examinee: the service's count when
// the group was listed, then one more for each live report about them,
// which changes their tile's row and no other.
TEST_F(ConsoleScreensTest, TilesCountTheReportsAboutTheirExamineeAndFollowLiveOnes)
{
    ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile2"_s) != nullptr; }));
    const auto storedAbout = [&](qint64 studentId) {
        int count = 0;
        for (const QJsonValue report : service.environment("GET", u"reports"_s).toArray())
            count += report[u"examId"_s].toInteger() == 101 && report[u"studentId"_s].toInteger() == studentId;
        return count;
    };
    const auto shownCount = [&](int tile) {
        QQuickItem *count = shownItems(item(u"examineeTile%1"_s.arg(tile)), u"examineeReports"_s).value(0);
        // Written in the interface's digits.
        bool read = false;
        const int value = count ? QLocale(u"fa_IR"_s).toInt(count->property("text").toString(), &read) : -1;
        return read ? value : -1;
    };
    // The demo examinees, in the group's order, and their seeded reports.
    const qint64 ids[] = {101, 102, 104};
    for (int tile = 0; tile < 3; ++tile) {
        EXPECT_GT(storedAbout(ids[tile]), 0) << tile;
        EXPECT_EQ(shownCount(tile), storedAbout(ids[tile])) << tile;
    }

    auto *model = item(u"examineeGrid"_s)->property("model").value<QAbstractItemModel *>();
    ASSERT_NE(model, nullptr);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<int> changedRows;
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [&](const QModelIndex &from, const QModelIndex &to) {
                         for (int row = from.row(); row <= to.row(); ++row)
                             changedRows.append(row);
                     });
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [&] { ++resets; });
    const int before = shownCount(1);
    // The console hears the exam's live reports.
    ASSERT_TRUE(waitUntil([&] { return service.environment("GET", u"sockets"_s)[u"count"_s].toInt() > 0; }));
    // Two live reports about the second examinee, one about them in another
    // exam, which this console does not count.
    const auto live = [&](qint64 examId) {
        service.environment("POST", u"live-report"_s,
                            {{u"examId"_s, examId},
                             {u"studentId"_s, 102},
                             {u"type"_s, u"tab_switch"_s},
                             {u"severity"_s, u"critical"_s},
                             {u"details"_s, u"live"_s}});
    };
    live(101);
    live(999);
    live(101);
    EXPECT_TRUE(waitUntil([&] { return shownCount(1) == before + 2; })) << shownCount(1);
    EXPECT_EQ(shownCount(0), storedAbout(101));
    EXPECT_EQ(shownCount(2), storedAbout(104));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(QSet<int>(changedRows.cbegin(), changedRows.cend()), QSet<int>{1});

    // Listed again, the count is the service's: the live ones counted once,
    // and one stored meanwhile without a live event.
    service.environment(
        "POST", u"reports"_s,
        {{u"examId"_s, 101}, {u"studentId"_s, 102}, {u"type"_s, u"tab_switch"_s}, {u"severity"_s, u"low"_s}});
    ASSERT_EQ(storedAbout(102), before + 3);
    auto *grid = item(u"onlineExamDetailAdminPage"_s)->property("grid").value<QObject *>();
    QMetaObject::invokeMethod(grid, "open");
    EXPECT_TRUE(waitUntil([&] { return shownCount(1) == before + 3; })) << shownCount(1);
    EXPECT_TRUE(nextFrames(*window, 2));
    EXPECT_EQ(shownCount(1), before + 3);
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The full-screen evidence video closes with Escape, as with its close button.
TEST_F(ConsoleScreensTest, EscapeClosesTheFullScreenVideo)
{
    ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile0"_s) != nullptr; }));
    QMetaObject::invokeMethod(item(u"examineeTile0"_s), "clicked");
    ASSERT_TRUE(waitUntil([&] {
        for (ManualTimer *timer : env->clock->runningTimers())
            if (timer->interval() == 50)
                timer->fire();
        return item(u"alertCard0"_s) != nullptr;
    }));
    QMetaObject::invokeMethod(item(u"alertCard0"_s), "clicked");
    QQuickItem *card = nullptr;
    QQuickItem *fullScreenButton = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        card = item(u"videoCard"_s);
        fullScreenButton = card ? shownItems(card, u"videoFullScreen"_s).value(0) : nullptr;
        return fullScreenButton != nullptr;
    }));
    auto *dialog = card->findChild<QObject *>(u"fullScreenVideo"_s);
    ASSERT_NE(dialog, nullptr);
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "close button");
        QMetaObject::invokeMethod(fullScreenButton, "clicked");
        ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
        if (byEscape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            QMetaObject::invokeMethod(item(u"fullScreenClose"_s), "clicked");
        EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
    }
    // The page is still the console: Escape went to the dialog only.
    EXPECT_NE(item(u"onlineExamDetailAdminPage"_s), nullptr);
}

namespace {

// The console drawn with Qt Quick's software back end, which the client
// picks where OpenGL would run on the processor.
class ConsoleSoftwareScreensTest : public ConsoleScreensTest
{
protected:
    void SetUp() override
    {
        previousApi = QQuickWindow::graphicsApi();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        ConsoleScreensTest::SetUp();
    }
    void TearDown() override
    {
        ConsoleScreensTest::TearDown();
        QQuickWindow::setGraphicsApi(previousApi);
    }

    QSGRendererInterface::GraphicsApi previousApi = QSGRendererInterface::Unknown;
};

} // namespace

// In the narrowest wide window the pane scrolls sideways and its security
// score lies wholly out of sight: nothing of the gauge is drawn beside the
// pane (the software back end drew a shape out of its clip unclipped).
TEST_F(ConsoleSoftwareScreensTest, AGaugeOutOfSightDrawsNothingBesideThePane)
{
    ASSERT_EQ(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    ASSERT_TRUE(showAt(*window, QSize(701, 720)));
    ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile0"_s) != nullptr; }));
    QMetaObject::invokeMethod(item(u"examineeTile0"_s), "clicked");
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem *panes = item(u"consolePanes"_s);
        return item(u"gaugeView"_s) != nullptr && panes->property("sideProgress").toReal() == 1.0;
    }));
    QQuickItem *gauge = item(u"gaugeView"_s);
    ASSERT_TRUE(waitUntil([&] { return gauge->property("drawn").toReal() == 1.0; }));
    const QRectF pane = item(u"sidePane"_s)->mapRectToScene(item(u"sidePane"_s)->boundingRect());
    const QRectF drawnGauge = gauge->mapRectToScene(gauge->boundingRect());
    ASSERT_FALSE(pane.intersects(drawnGauge)) << "the gauge is in sight: no case to check";
    ASSERT_TRUE(nextFrames(*window, 2));

    const QImage frame = window->grabWindow();
    const qreal scale = frame.width() / qreal(window->width());
    const FeatureColor bands;
    int strayPixels = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (pane.contains(QPointF(x / scale, y / scale)))
                continue;
            const QColor pixel = frame.pixelColor(x, y);
            strayPixels += pixel == bands.greenColor || pixel == bands.redColor;
        }
    }
    EXPECT_EQ(strayPixels, 0);
}

namespace {

// An evidence video answered with something that is no video, or found so in
// the cache.
struct EvidenceCase
{
    const char *name;
    // The answer to the video's download; none: the service's own video.
    QJsonObject scenario;
    // Left in the cache by an earlier run.
    QByteArray cached;
    // The failure's own text, shown after the translated sentence.
    const char *error;
};

const QByteArray htmlPage = "<!doctype html><html><body>The service is busy</body></html>";

class EvidenceCacheTest : public ConsoleScreensTest, public ::testing::WithParamInterface<EvidenceCase>
{
protected:
    // The admin demo user's cache of evidence videos.
    static QDir cache() { return QDir(EvidenceVideo::cacheFolder(u"103"_s)); }

    QQuickItem *videoCard(const QString &videoId) const
    {
        for (QQuickItem *card : shownItems(window->contentItem(), u"videoCard"_s))
            if (card->property("videoId").toString() == videoId)
                return card;
        return nullptr;
    }

    // The newest alert of the first examinee, whose evidence is two videos.
    void openNewestAlert()
    {
        ASSERT_TRUE(waitUntil([&] { return item(u"examineeTile0"_s) != nullptr; }));
        QMetaObject::invokeMethod(item(u"examineeTile0"_s), "clicked");
        ASSERT_TRUE(waitUntil([&] {
            for (ManualTimer *timer : env->clock->runningTimers())
                if (timer->interval() == 50)
                    timer->fire();
            return item(u"alertCard0"_s) != nullptr;
        }));
        QMetaObject::invokeMethod(item(u"alertCard0"_s), "clicked");
        ASSERT_TRUE(waitUntil([&] { return videoCard(u"7001"_s) != nullptr; }));
    }

    static bool playing(QQuickItem *card)
    {
        return card && !shownItems(card, u"videoFrame"_s).isEmpty() && shownItems(card, u"videoError"_s).isEmpty()
               && shownItems(card, u"videoLoading"_s).isEmpty();
    }

    // What the cache holds, part files included.
    static QStringList cached() { return cache().entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

} // namespace

// Kept only when it is a video: an error page is said (a 48 px error icon
// above the sentence and the failure's own text), nothing of it stays for a
// later run, and the retry fetches the real video, which plays.
TEST_P(EvidenceCacheTest, OnlyAVideoIsKept)
{
    const EvidenceCase &c = GetParam();
    const QString path = cache().filePath(u"video_7001.mp4"_s);
    if (!c.cached.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(cache().path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.cached);
    }
    if (!c.scenario.isEmpty())
        service.addScenario(c.scenario);
    openNewestAlert();
    QQuickItem *card = videoCard(u"7001"_s);
    if (!c.scenario.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return !shownItems(card, u"videoError"_s).isEmpty(); }));
        QQuickItem *icon = shownItems(card, u"icon_error"_s).value(0);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->property("size").toInt(), 48);
        EXPECT_EQ(icon->height(), 48);
        EXPECT_EQ(shownItems(card, u"videoErrorText"_s).value(0)->property("text").toString(),
                  Translator::instance().t(u"console.video.error_video_initialization_failed"_s) + u": "_s
                      + QString::fromUtf8(c.error));
        // The other video is not affected; nothing of this one stays.
        EXPECT_TRUE(waitUntil([&] { return playing(videoCard(u"7002"_s)); }));
        EXPECT_EQ(cached(), QStringList{u"video_7002.mp4"_s});
        service.clearScenarios();
        QMetaObject::invokeMethod(shownItems(card, u"videoRetry"_s).value(0), "clicked");
    }
    EXPECT_TRUE(waitUntil([&] { return playing(videoCard(u"7001"_s)); }));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.read(12).mid(4, 4), "ftyp");
    EXPECT_EQ(cached(), (QStringList{u"video_7001.mp4"_s, u"video_7002.mp4"_s}));
    EXPECT_EQ(service.requestsTo(u"/storage/download/7001"_s).size(), c.scenario.isEmpty() ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    NoVideo, EvidenceCacheTest,
    ::testing::Values(EvidenceCase{"AnHtmlPage",
                                   {{"path", "/storage/download/7001"},
                                    {"status", 200},
                                    {"body", QString::fromLatin1(htmlPage)},
                                    {"headers", QJsonObject{{"content-type", "text/html; charset=utf-8"}}}},
                                   {},
                                   "the answer is text/html; charset=utf-8, not a video"},
                      EvidenceCase{"AnHtmlPageSaidToBeAVideo",
                                   {{"path", "/storage/download/7001"},
                                    {"status", 200},
                                    {"body", QString::fromLatin1(htmlPage)},
                                    {"headers", QJsonObject{{"content-type", "video/mp4"}}}},
                                   {},
                                   "the answer does not begin as a video does"},
                      EvidenceCase{"AnHtmlPageInTheCache", {}, htmlPage, ""}),
    [](const ::testing::TestParamInfo<EvidenceCase> &info) { return std::string(info.param.name); });
