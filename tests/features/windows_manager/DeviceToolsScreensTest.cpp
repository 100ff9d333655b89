// The task manager and security test screens, offscreen at both widths.
#include "Application.h"
#include "LayoutCheck.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/providers/ProviderContainer.h"
#include "features/app_control/AppControlProviders.h"
#include "features/app_control/domain/AppUsageService.h"
#include "features/app_control/domain/SecurityChecker.h"
#include "features/app_control/screens/AppUsageTestModel.h"
#include "features/windows_manager/WindowsManagerProviders.h"
#include "features/windows_manager/data/IconImage.h"
#include "features/windows_manager/data/NativeTaskManager.h"
#include "features/windows_manager/data/ScreenMonitorProbe.h"
#include "features/windows_manager/domain/DeviceTools.h"
#include "features/windows_manager/screens/TaskManagerHomeModel.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace exam;
using exam::testing::findVisible;
using exam::testing::waitUntil;

namespace {

// A fixed process list: one process with a real icon, one whose icon bytes
// do not decode; ending and starting are counted and refused or accepted as
// the test says.
class ScriptedTaskManager final : public NativeTaskManager
{
public:
    // Builds the one decodable icon once, from a 16 x 16 red image, so every listing hands the
    // first process the same bytes.
    explicit ScriptedTaskManager(std::vector<std::u16string> names)
        : _names(std::move(names))
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QByteArray icon = iconFileFromImage(image);
        _icon.assign(icon.begin(), icon.end());
    }

    // Gives pids from 100 in the order of the names. With the fixture's list, chrome.exe is 100,
    // cmd.exe 101, obs64.exe 102 and svchost.exe 103. Only pid 100 gets the real icon; the others
    // get three bytes that do not decode. Each call bumps listings, which the tests read to see
    // that a screen asked for the list again.
    std::optional<std::vector<NativeTask>> tasks() const override
    {
        ++listings;
        std::vector<NativeTask> tasks;
        std::uint32_t pid = 100;
        for (const std::u16string &name : _names) {
            tasks.push_back(NativeTask{pid == 100 ? _icon : std::vector<std::uint8_t>{1, 2, 3}, name, pid, name});
            ++pid;
        }
        return tasks;
    }
    // Records the pid asked for and succeeds only for 101. So ending chrome.exe (100) is refused
    // and ending cmd.exe (101) succeeds.
    bool terminate(std::uint32_t pid) const override
    {
        ended = pid;
        return pid == 101;
    }
    // Keeps the last command and starts only the literal "ok", so any other text, including empty,
    // reports failure.
    bool run(const std::u16string &command) const override
    {
        ran = QString::fromStdU16String(command);
        return command == u"ok";
    }

    // Mutable so the const overrides can count and record their calls; the tests read these fields
    // to see what the screens asked for.
    mutable std::atomic<int> listings = 0;
    mutable std::atomic<std::uint32_t> ended = 0;
    mutable QString ran;

private:
    std::vector<std::u16string> _names;
    std::vector<std::uint8_t> _icon;
};

// Each test gets a fresh container, engine and window. The scripted task manager is wired into
// every provider the two screens resolve.
class DeviceToolsScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Made current before any provider is overridden or acquired, and cleared in TearDown so
        // no later test reaches this fixture's container.
        ProviderContainer::setCurrent(&container);
        tasks = std::make_shared<ScriptedTaskManager>(
            std::vector<std::u16string>{u"chrome.exe", u"cmd.exe", u"obs64.exe", u"svchost.exe"});
        // DeviceTools, SecurityChecker and AppUsageService all wrap the same scripted manager, so
        // listings counts calls made from either screen.
        container.overrideWith(deviceToolsProvider,
                               new DeviceTools(TaskManager(tasks), std::make_shared<ScreenMonitorProbe>()));
        container.overrideWith(examRiskLevelProviderProvider,
                               new SecurityChecker(TaskManager(tasks), [] { return success(QStringLiteral("Dell")); }));
        // The usage service takes the checker from the override made just above, so these
        // overrides must stay in this order.
        container.overrideWith(appUsageServiceProvider,
                               new AppUsageService(acquire(container, examRiskLevelProviderProvider),
                                                   TaskManager(tasks), &AppUsageService::untranslated));
        // Screens are created in this engine, so it is configured before any call to open.
        Application::configureEngine(engine);
        window.resize(1280, 800);
        window.show();
    }

    // The page is destroyed while the container is still current, since its models were built from
    // it.
    void TearDown() override
    {
        page.reset();
        ProviderContainer::setCurrent(nullptr);
    }

    // The screen in a window of that width.
    QQuickItem *open(const char *file, int width) { return open(file, QSize(width, 800)); }
    // The screen filling a window of that size.
    QQuickItem *open(const char *file, QSize size)
    {
        // Resizes and shows the window first, so the page lays out at the size under test. The
        // previous page is deleted before the new one is created, so only one screen is ever under
        // the content item.
        EXPECT_TRUE(exam::testing::showAt(window, size));
        page.reset();
        QQmlComponent component(&engine, QUrl(QString::fromLatin1(file)));
        // A failed load gives a null page; the component's error text goes into the failure
        // message and open returns null.
        page.reset(component.create());
        EXPECT_NE(page, nullptr) << component.errorString().toStdString();
        auto *item = qobject_cast<QQuickItem *>(page.get());
        if (item) {
            // Parented to the window's content item so findVisible can reach it, and sized to fill
            // the window.
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(size));
        }
        return item;
    }

    // Polls until a visible item with that object name appears. Returns null if waitUntil gives
    // up; the assignment inside the lambda keeps the last result.
    QQuickItem *find(const QString &name)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = findVisible(window.contentItem(), name)) != nullptr; });
        return found;
    }
    QString text(const QString &name)
    {
        QQuickItem *found = find(name);
        // Empty when no item turns up, so a comparison with the expected text fails instead of
        // dereferencing null.
        return found ? found->property("text").toString() : QString();
    }
    // Searches only under within when it is given, so a button repeated in every row, such as
    // endTaskButton, is taken from the chosen row. The click invokes the item's clicked signal
    // directly instead of sending mouse events.
    void click(const QString &name, QQuickItem *within = nullptr)
    {
        QQuickItem *found = nullptr;
        waitUntil([&] { return (found = findVisible(within ? within : window.contentItem(), name)) != nullptr; });
        ASSERT_NE(found, nullptr) << name.toStdString();
        QMetaObject::invokeMethod(found, "clicked");
    }
    // A dialog of the page (dialogs are popups, not items).
    QObject *dialog(const char *name) const { return page->findChild<QObject *>(QString::fromLatin1(name)); }
    // The value shown by a row of the debug card.
    QString debugValue(const char *row)
    {
        // Looks for the row, then its child named value, without waiting. It reads the state at
        // that moment and gives empty text if either item is missing.
        QQuickItem *found = findVisible(window.contentItem(), QString::fromLatin1(row));
        QQuickItem *value = found ? findVisible(found, QStringLiteral("value")) : nullptr;
        return value ? value->property("text").toString() : QString();
    }

    // Member order sets destruction order: the page goes before the window and engine, and the
    // container outlives them all.
    exam::testing::MessageCatcher messages;
    ProviderContainer container;
    std::shared_ptr<ScriptedTaskManager> tasks;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> page;
};

constexpr const char *taskManagerScreen = "qrc:/qt/qml/Exam/WindowsManager/screens/TaskManagerHomeScreen.qml";
constexpr const char *securityPage = "qrc:/qt/qml/Exam/AppControl/screens/BaseAppUsageTestPage.qml";

} // namespace

// Runs the list checks at a desktop width and a narrow width. Ending a task is then exercised on
// the last page opened, the 600-wide one.
TEST_F(DeviceToolsScreensTest, TaskManagerListsSortsAndEndsAtBothWidths)
{
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        ASSERT_NE(open(taskManagerScreen, width), nullptr);
        // Sorted by name: the process with a decodable icon shows it, the
        // other one the generic icon.
        QQuickItem *chrome = find(QStringLiteral("taskRow_100"));
        ASSERT_NE(chrome, nullptr);
        QQuickItem *icon = findVisible(chrome, QStringLiteral("taskIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(waitUntil([&] { return icon->property("status").toInt() == 1; })); // Image.Ready
        EXPECT_NE(findVisible(find(QStringLiteral("taskRow_101")), QStringLiteral("taskGenericIcon")), nullptr);

        QQuickItem *search = find(QStringLiteral("taskSearchField"));
        search->setProperty("text", QStringLiteral("OBS"));
        auto *table = find(QStringLiteral("taskTable"));
        // The table takes the page below its header row, not a sliver of it.
        EXPECT_GT(table->height(), 800 * 0.6);
        // From four rows to one: only obs64.exe contains OBS, so the filter must ignore case.
        EXPECT_TRUE(waitUntil([&] { return table->property("count").toInt() == 1; }));
        // Clearing restores all four rows and also empties the field's text.
        click(QStringLiteral("clearSearchButton"));
        EXPECT_TRUE(waitUntil([&] { return table->property("count").toInt() == 4; }));
        EXPECT_EQ(search->property("text").toString(), QString());
    }

    // Ending asks first; a refusal is reported and the list stays, an end
    // reads the list anew.
    auto *model = page->findChild<TaskManagerHomeModel *>();
    ASSERT_NE(model, nullptr);
    // Each emission of message is one snackbar text, taken from the first argument.
    QSignalSpy snacks(model, &TaskManagerHomeModel::message);
    // Row 100 is chrome.exe, whose end the scripted terminate refuses.
    click(QStringLiteral("endTaskButton"), find(QStringLiteral("taskRow_100")));
    ASSERT_TRUE(waitUntil([&] { return dialog("endTaskDialog")->property("opened").toBool(); }));
    EXPECT_EQ(dialog("endTaskDialog")->property("title").toString(), QStringLiteral("Do you want to end chrome.exe?"));
    click(QStringLiteral("endTaskConfirm"));
    ASSERT_TRUE(waitUntil([&] { return snacks.count() == 1; }));
    // The confirm reached terminate with chrome's pid even though ending failed.
    EXPECT_EQ(tasks->ended.load(), 100u);
    EXPECT_EQ(snacks.at(0).at(0).toString(), QStringLiteral("Failed to end task \"chrome.exe\""));

    // Snapshot of the listing count before the successful end, so a fresh reading of the list can
    // be detected.
    const int listings = tasks->listings.load();
    click(QStringLiteral("endTaskButton"), find(QStringLiteral("taskRow_101")));
    ASSERT_TRUE(waitUntil([&] { return dialog("endTaskDialog")->property("opened").toBool(); }));
    click(QStringLiteral("endTaskConfirm"));
    ASSERT_TRUE(waitUntil([&] { return snacks.count() == 2; }));
    EXPECT_EQ(snacks.at(1).at(0).toString(), QStringLiteral("Task \"cmd.exe\" ended successfully"));
    // After a successful end the screen lists processes again, so the count must rise past the
    // snapshot.
    EXPECT_TRUE(waitUntil([&] { return tasks->listings.load() > listings; }));
    // No Qt or QML warnings were logged during the whole test.
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The process table and the security screen's process list take the page
// (not a sliver of it) and every control is drawn at its full height.
TEST_F(DeviceToolsScreensTest, ListsTakeTheWindowAndControlsTheirHeightAtBothSizes)
{
    // Each case pairs a screen and one of the shared layout sizes with its main item and the two
    // fractions passed to layoutFits.
    struct Case
    {
        const char *screen;
        QSize size;
        exam::testing::MainContent main;
    };
    // On the security page the main item changes with size: processListCard at the first size,
    // mobileColumn at the second.
    const Case cases[] = {
        {taskManagerScreen, exam::testing::layoutSizes[0], {QStringLiteral("taskTable"), 0.8, 0.5}},
        {taskManagerScreen, exam::testing::layoutSizes[1], {QStringLiteral("taskTable"), 0.8, 0.5}},
        {securityPage, exam::testing::layoutSizes[0], {QStringLiteral("processListCard"), 0.5, 0.4}},
        {securityPage, exam::testing::layoutSizes[1], {QStringLiteral("mobileColumn"), 0.8, 0.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.main.name.toStdString() + " " + std::to_string(c.size.width()));
        ASSERT_NE(open(c.screen, c.size), nullptr);
        ASSERT_NE(find(c.main.name), nullptr);
        // Shown again at the case size once the main item exists, before the layout is measured.
        ASSERT_TRUE(exam::testing::showAt(window, c.size));
        EXPECT_TRUE(exam::testing::layoutFits(window, c.main));
    }
}

// Empty input runs nothing. A failing command shows an inline error and keeps the dialog and its
// text. A command that starts closes the dialog and is reported through the model's message
// signal.
TEST_F(DeviceToolsScreensTest, RunDialogStaysOpenUnderTheErrorWhenNothingStarts)
{
    ASSERT_NE(open(taskManagerScreen, 1280), nullptr);
    auto *model = page->findChild<TaskManagerHomeModel *>();
    ASSERT_NE(model, nullptr);
    QSignalSpy snacks(model, &TaskManagerHomeModel::message);
    click(QStringLiteral("runTaskButton"));
    QQuickItem *field = find(QStringLiteral("runTaskField"));
    ASSERT_NE(field, nullptr);
    click(QStringLiteral("runTaskConfirm")); // empty: nothing runs
    // Pending events are processed first, so any run would already have been recorded before ran
    // is checked.
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_TRUE(tasks->ran.isEmpty());

    // Any text but "ok" makes the scripted run fail.
    field->setProperty("text", QStringLiteral("nothing here"));
    click(QStringLiteral("runTaskConfirm"));
    EXPECT_TRUE(
        waitUntil([&] { return text(QStringLiteral("runErrorText")) == u"Failed to run task \"nothing here\""; }));
    EXPECT_TRUE(dialog("runTaskDialog")->property("visible").toBool());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("nothing here"));
    // Dismisses the error; the dialog and the typed text remain for the next attempt.
    click(QStringLiteral("runErrorOk"));

    field->setProperty("text", QStringLiteral("ok"));
    click(QStringLiteral("runTaskConfirm"));
    // Only the success reached the snackbar. The earlier failure showed the inline error, so a
    // message from it would have made this first message wrong.
    ASSERT_TRUE(waitUntil([&] { return snacks.count() == 1; }));
    EXPECT_EQ(snacks.at(0).at(0).toString(), QStringLiteral("Task \"ok\" started successfully"));
    EXPECT_TRUE(waitUntil([&] { return !dialog("runTaskDialog")->property("visible").toBool(); }));
    EXPECT_EQ(messages.warnings(), QStringList());
}

// The first pass opens the page at each width and finds it idle, with no check run. 700 is still
// mobile and 701 already desktop. The second pass forces a check, expects the verdict and rows,
// and expects every refresh control to list processes again.
TEST_F(DeviceToolsScreensTest, SecurityScreensShowNothingUntilACheckThenTheVerdictAtBothWidths)
{
    struct Case
    {
        int width;
        const char *screen;
    };
    for (const Case c : {Case{1280, "appUsageTestDesktop"}, Case{701, "appUsageTestDesktop"},
                         Case{700, "appUsageTestMobile"}, Case{600, "appUsageTestMobile"}}) {
        SCOPED_TRACE(c.width);
        ASSERT_NE(open(securityPage, c.width), nullptr);
        ASSERT_NE(find(QString::fromLatin1(c.screen)), nullptr);
        // Entering runs no check.
        EXPECT_EQ(findVisible(window.contentItem(), QStringLiteral("securityStatus")), nullptr);
        EXPECT_EQ(findVisible(window.contentItem(), QStringLiteral("debugVerdict")), nullptr);
        EXPECT_EQ(debugValue("debugApps"), QStringLiteral("0"));
        EXPECT_EQ(debugValue("debugTasks"), QStringLiteral("0"));
        // The empty-state text exists only in the desktop layout.
        EXPECT_EQ(findVisible(window.contentItem(), QStringLiteral("noRunningApps")) != nullptr, c.width > 700);
        if (c.width > 700) {
            // The process list takes two thirds of its column, and its
            // empty-state text fits inside it.
            QQuickItem *card = find(QStringLiteral("processListCard"));
            ASSERT_NE(card, nullptr);
            // The card takes two thirds of its column after 32 pixels are deducted. For a 700 high
            // column that is (700 - 32) * 2 / 3, about 445.3, and the check allows one pixel
            // either way.
            EXPECT_NEAR(card->height(), (card->parentItem()->height() - 32) * 2 / 3, 1);
            QQuickItem *empty = find(QStringLiteral("noRunningApps"));
            EXPECT_LE(empty->height(), card->height());
        }
    }
    // Across all four openings no screen asked the task manager for processes.
    EXPECT_EQ(tasks->listings.load(), 0);

    // The process rows stay a well-formed model as checks replace them.
    AppUsageTestModel rows;
    QAbstractItemModelTester tester(rows.taskRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const Case c : {Case{1280, "appUsageTestDesktop"}, Case{600, "appUsageTestMobile"}}) {
        SCOPED_TRACE(c.width);
        ASSERT_NE(open(securityPage, c.width), nullptr);
        // Each control runs one check, whose result replaces the shown one.
        QSignalSpy checked(&rows, &AppUsageTestModel::stateChanged);
        click(QStringLiteral("forceCheckButton"));
        ASSERT_TRUE(waitUntil([&] { return checked.count() > 0; }));
        ASSERT_NE(find(QStringLiteral("securityStatus")), nullptr);
        // chrome.exe: browser and remote access; cmd.exe: blocked; obs64.exe:
        // recording, camera, screen recording.
        EXPECT_NE(find(QStringLiteral("insecureIcon")), nullptr);
        for (const char *chip : {"chip_screen_recording_detected", "chip_remote_access_detected"})
            EXPECT_NE(find(QString::fromLatin1(chip)), nullptr) << chip;
        EXPECT_EQ(findVisible(window.contentItem(), QStringLiteral("chip_debugging_tools_detected")), nullptr);
        for (const char *box :
             {"box_suspicious_apps", "box_blocked_apps", "box_browsers", "box_recording_apps", "box_camera_apps"})
            EXPECT_NE(find(QString::fromLatin1(box)), nullptr) << box;
        // No messenger is among the four names, so its box is hidden.
        EXPECT_EQ(findVisible(window.contentItem(), QStringLiteral("box_messengers")), nullptr);
        // The process list, a lazy view: its first card is drawn.
        QQuickItem *list = find(QString::fromLatin1(c.width > 700 ? "runningTasksList" : "mobileColumn"));
        ASSERT_NE(list, nullptr);
        // All four scripted processes, svchost.exe included, are shown.
        EXPECT_EQ(list->property("count").toInt(), 4);
        if (c.width > 700)
            EXPECT_NE(find(QStringLiteral("taskCard_100")), nullptr);
        EXPECT_NE(find(QStringLiteral("debugVerdict")), nullptr);
        EXPECT_EQ(debugValue("debugTasks"), QStringLiteral("4"));
        EXPECT_EQ(rows.taskRows()->count(), 4);
        // Each of these controls must trigger a fresh listing on its own, measured against the
        // count taken just before its click.
        for (const char *control :
             {"startMonitoringAction", "refreshAction", "startMonitoringButton", "secondCheckButton"}) {
            const int before = tasks->listings.load();
            click(QString::fromLatin1(control));
            EXPECT_TRUE(waitUntil([&] { return tasks->listings.load() > before; })) << control;
        }
        EXPECT_NE(find(QStringLiteral("lastUpdateLabel")), nullptr);
    }
    EXPECT_EQ(messages.warnings(), QStringList());
}
