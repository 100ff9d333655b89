/*
 * Drives the admin exam console service against the in-process exam service. The fixture builds a
 * test container with a machine-id file, an issued access token and exam 5 selected. Each test
 * then opens the console by listening to its provider, selects examinees, adds stored or live
 * reports and reads back which report loads reached the service. Load waits and burst waits run on
 * a manual clock, so helpers fire them by interval and poll until the console is idle. Results are
 * compared as path-and-query pairs from the request log, and as report ids in display order.
 */
#include "TestContainer.h"
#include "TestSupport.h"

#include "features/console/ConsoleProviders.h"
#include "features/console/domain/AdminExamManagerService.h"
#include "features/console/domain/ExamineePane.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"
#include "shared/http/DeviceHeaders.h"
#include "shared/http/HttpReply.h"

#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// This must match the 5 inside reportsPath and groupedPath, and it is the exam the fixture
// selects.
constexpr qint64 examId = 5;

// One load as the service's request log shows it.
struct Load
{
    QString path;
    QString query;
    // Defaulted equality lets whole QList<Load> values be compared in EXPECT_EQ.
    bool operator==(const Load &) const = default;
};

// gtest finds this by argument-dependent lookup and prints a failing Load as path?query.
void PrintTo(const Load &load, std::ostream *os)
{
    *os << load.path.toStdString() << "?" << load.query.toStdString();
}

const QString reportsPath = u"/environment/admin/exam/5/reports"_s;
const QString groupedPath = u"/environment/admin/exam/5/reports/grouped"_s;

// Queries are compared as strings, so parameter order matters: studentId, the three alert
// severities, pageSize, then page. For example, alertsOf(17, 2) ends in pageSize=10&page=2.
Load alertsOf(qint64 student, int page = 1)
{
    return {
        reportsPath,
        u"studentId=%1&severity=critical&severity=high&severity=medium&pageSize=10&page=%2"_s.arg(student).arg(page)};
}

// Grouped queries put page before pageSize, unlike alertsOf, and always ask for page 1.
Load groupsOf(const QString &by, qint64 student)
{
    return {groupedPath, u"groupBy=%1&studentId=%2&page=1&pageSize=10"_s.arg(by).arg(student)};
}

class AdminExamManagerServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        // The machine-id file is written and flushed before its path is handed to DeviceHeaders,
        // so the content is on disk when headers are built. The temporary file lives as long as
        // the fixture.
        machineId.open();
        machineId.write("0123456789abcdef\n");
        machineId.flush();
        DeviceHeaders::setMachineIdPath(machineId.fileName());
        env = std::make_unique<TestContainer>(service);
        const QJsonObject tokens = service.issueTokens(u"3234567890"_s);
        // The service issues the tokens and the access token is stored under the key the app
        // reads, so the console's requests are signed in.
        env->tokens->write(TokenStore::accessTokenKey, tokens.value(u"accessToken"_s).toString(), {});
        ExamModel exam;
        exam.id = examId;
        // The exam is selected before any console opens, so every load targets exam 5's paths.
        env->container.read(examProviderProvider)->selectExam(exam);
        // The selection outlives a console that closes, as the user notifier
        // outlives the console while the exam page shows.
        users = env->container.watch(userProviderProvider);
    }

    void TearDown() override
    {
        // The subscriptions are released here, before the container and service behind them are
        // destroyed with the fixture's members.
        pane.release();
        console.release();
        users.release();
    }

    // The side pane as the console page holds it, opened as it is when it
    // appears.
    ExamineePane *openPane()
    {
        // The subscription keeps the pane alive until pane is released; its empty listener ignores
        // changes.
        pane = env->container.listen(examineePaneProvider, [] {});
        auto *shown = pane.get<ExamineePane>();
        shown->open();
        return shown;
    }

    AdminExamManagerService *open()
    {
        // Each change notification appends the console's status at that moment, so tests can check
        // sequences such as LOADING_MORE then SUCCESS.
        console = env->container.listen(adminExamManagerServiceProvider, [this] {
            statuses.append(console.get<AdminExamManagerService>()->state().status);
        });
        return console.get<AdminExamManagerService>();
    }

    void select(qint64 student)
    {
        UserModel user;
        user.id = student;
        // The selection goes through the shared user provider, which the console watches, not
        // through the console itself.
        env->container.read(userProviderProvider)->selectUser(user);
    }

    // Stores a report on the service; `live` also sends it on the socket.
    QJsonObject addReport(qint64 student, const QString &severity, bool live = false,
                          const QString &type = u"tab_switch"_s)
    {
        // The service returns the stored report, and tests take its id from it.
        return service
            .environment(
                "POST", live ? u"live-report"_s : u"reports"_s,
                {{u"examId"_s, examId}, {u"studentId"_s, student}, {u"severity"_s, severity}, {u"type"_s, type}})
            .toObject();
    }

    QList<Load> loads() const
    {
        QList<Load> found;
        // Only paths under /environment/admin/exam/ count as loads, so acknowledgements and
        // warnings never show up in loads().
        for (const QJsonValue entry : service.requestsTo(u"/environment/admin/exam/"_s))
            found.append({entry[u"path"_s].toString(), entry[u"rawQuery"_s].toString()});
        return found;
    }

    // The console's load waits that have started and not yet run, and its
    // waits for the end of a burst of live reports.
    QList<ManualTimer *> pendingWaits() const
    {
        QList<ManualTimer *> found;
        for (ManualTimer *timer : env->clock->runningTimers()) {
            const int interval = timer->interval();
            // Timers are picked by interval alone: loadDelayMs marks a load wait and reportQuietMs
            // marks a burst wait.
            if (interval == AdminExamManagerService::loadDelayMs || interval == AdminExamManagerService::reportQuietMs)
                found.append(timer);
        }
        return found;
    }

    EnvironmentSocketService *connectSocket()
    {
        EnvironmentSocketService *socket = env->container.read(environmentSocketServiceProvider);
        socket->connect(QString::number(examId), EnvironmentSocketService::Role::Proctor);
        // This uses EXPECT because ASSERT can't return from a function that returns a pointer. The
        // socket is returned whether or not it connected.
        EXPECT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
        return socket;
    }

    // Sends a live report and waits until the socket has handed it on.
    QString sendLive(EnvironmentSocketService *socket, qint64 student, const QString &severity)
    {
        // Reading the count first lets the wait notice this report rather than an earlier one.
        const qint64 before = socket->state().reportsReceived;
        QString id = addReport(student, severity, true).value(u"id"_s).toString();
        EXPECT_TRUE(waitUntil([&] { return socket->state().reportsReceived > before; }));
        return id;
    }

    // The reports counted in a student's groups of one kind.
    qint64 groupedCount(const QString &by, qint64 student) const
    {
        const ExamManagerState &state = console.get<AdminExamManagerService>()->state();
        // batchKey names one student's pages of one grouping; pages of any other batch are
        // skipped.
        const QString key = state.batchKey(by, student);
        qint64 count = 0;
        for (const auto &page : state.groupReports) {
            if (page.batchId != key)
                continue;
            for (const GroupReportModel &group : page.items)
                count += group.count;
        }
        return count;
    }

    static QList<Load> sorted(QList<Load> loads)
    {
        // Ordering by path then query makes lists comparable when the request order isn't fixed,
        // such as two examinees reloading in one burst.
        std::sort(loads.begin(), loads.end(),
                  [](const Load &a, const Load &b) { return std::tie(a.path, a.query) < std::tie(b.path, b.query); });
        return loads;
    }

    // Runs the console's load waits as they start, until `condition` holds.
    template<typename Condition>
    bool settle(Condition condition)
    {
        // Every pending wait fires on each poll, so waits started by a fired wait run on the next
        // pass.
        return waitUntil([&] {
            for (ManualTimer *timer : pendingWaits())
                timer->fire();
            return condition();
        });
    }

    bool idle() const
    {
        const ResponseStatus status = console.get<AdminExamManagerService>()->state().status;
        return pendingWaits().isEmpty() && status != ResponseStatus::LOADING && status != ResponseStatus::LOADING_MORE;
    }

    // The loads once at least `expected` were made and every load that
    // started has finished, follow-ups included.
    QList<Load> loadsWhenIdle(qsizetype expected)
    {
        // A second round is needed because drainEvents after the first can start follow-up loads,
        // which only the second round settles.
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(settle([&] { return loads().size() >= expected && idle(); }));
            EXPECT_TRUE(drainEvents());
        }
        return loads();
    }

    template<typename T, typename Call>
    T await(Call call)
    {
        std::optional<T> answer;
        // The callback copies the result into the optional; settle keeps firing waits until it is
        // set.
        call([&answer](const T &result) { answer = result; });
        EXPECT_TRUE(settle([&] { return answer.has_value(); }));
        return *answer;
    }

    static QStringList idsOf(const QList<ReportModel> &reports)
    {
        QStringList ids;
        // A report without an id shows as an empty string, so list positions stay aligned.
        for (const ReportModel &report : reports)
            ids.append(report.id.value_or(QString()));
        return ids;
    }

    // Reads as the ids in order when a comparison fails.
    static std::string listed(const QStringList &ids) { return ids.join(u", "_s).toStdString(); }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    QTemporaryFile machineId;
    ProviderSubscription users;
    ProviderSubscription console;
    ProviderSubscription pane;
    QList<ResponseStatus> statuses;
    // This is the state's key for the critical, high and medium filter, used with reportfetch,
    // reportpage and hasMore.
    const QString alerts = ExamManagerState::severityExtra(AdminExamManagerService::alertSeverities());
};

} // namespace

TEST_F(AdminExamManagerServiceTest, SelectingAnExamineeLoadsExactlyThreeBatchesInOrder)
{
    addReport(17, u"high"_s);
    // A low report of another type is stored but falls outside the alert filter.
    addReport(17, u"low"_s, false, u"exam_entered"_s);
    AdminExamManagerService *manager = open();
    // Opened with no examinee selected: nothing is loaded.
    EXPECT_TRUE(drainEvents());
    EXPECT_TRUE(pendingWaits().isEmpty());
    EXPECT_TRUE(loads().isEmpty());

    select(17);
    // The order is fixed: alerts first, then type groups, then severity groups.
    EXPECT_EQ(loadsWhenIdle(3), (QList<Load>{alertsOf(17), groupsOf(u"type"_s, 17), groupsOf(u"severity"_s, 17)}));
    const ExamManagerState &state = manager->state();
    EXPECT_EQ(state.status, ResponseStatus::SUCCESS);
    EXPECT_EQ(state.selectedUser->id, 17);
    EXPECT_EQ(state.reportfetch(alerts).size(), 1); // the low report is filtered out
    // The groups count both reports (two types, two severities), while the alert list holds only
    // the high one.
    EXPECT_EQ(state.groupfetch(ExamManagerState::byType).size(), 2);
    EXPECT_EQ(state.groupfetch(ExamManagerState::bySeverity).size(), 2);

    // A console opened with the examinee already selected loads the
    // unfiltered batch once.
    console.release();
    // The provider must be gone before the next open, so open builds a new console instead of
    // reusing the old one.
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(adminExamManagerServiceProvider); }));
    service.clearLog();
    manager = open();
    // Without a severity filter or group batches, a single load names only studentId, pageSize and
    // page.
    EXPECT_EQ(loadsWhenIdle(1), (QList<Load>{{reportsPath, u"studentId=17&pageSize=10&page=1"_s}}));
    EXPECT_EQ(manager->state().reportfetch(std::nullopt).size(), 2);
}

TEST_F(AdminExamManagerServiceTest, LiveReportsReloadTheBatchesOfTheirExaminee)
{
    AdminExamManagerService *manager = open();
    EnvironmentSocketService *socket = env->container.read(environmentSocketServiceProvider);
    socket->connect(QString::number(examId), EnvironmentSocketService::Role::Proctor);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    select(17);
    loadsWhenIdle(3);

    service.clearLog();
    const QString id = addReport(17, u"critical"_s, true).value(u"id"_s).toString();
    // A live report about the selected examinee reloads all three batches, and the alert list then
    // holds just the new critical report.
    EXPECT_EQ(loadsWhenIdle(3), (QList<Load>{alertsOf(17), groupsOf(u"type"_s, 17), groupsOf(u"severity"_s, 17)}));
    EXPECT_EQ(listed(idsOf(manager->state().reportfetch(alerts))), id.toStdString());

    // About another examinee: only that examinee's two group batches.
    service.clearLog();
    addReport(18, u"high"_s, true);
    // For an examinee who isn't selected, only the two group batches load. The selected examinee's
    // alert list stays at one report.
    EXPECT_EQ(loadsWhenIdle(2), (QList<Load>{groupsOf(u"type"_s, 18), groupsOf(u"severity"_s, 18)}));
    EXPECT_EQ(manager->state().groupPage(ExamManagerState::byType, 18), 1);
    EXPECT_EQ(manager->state().reportfetch(alerts).size(), 1);
}

TEST_F(AdminExamManagerServiceTest, FirstPageReloadKeepsTheBatchInOrder)
{
    // Twelve reports exceed one page of ten, so hasMore holds after the first load.
    for (int i = 0; i < 12; ++i)
        addReport(17, u"high"_s);
    AdminExamManagerService *manager = open();
    select(17);
    loadsWhenIdle(3);
    EXPECT_TRUE(manager->state().hasMore(alerts));

    statuses.clear();
    auto more = await<Result<AdminExamManagerService::ReportPage>>([&](auto done) {
        // Passing no page asks for the next one: page 2 here, which brings the remaining two
        // reports.
        manager->getReports({std::nullopt, std::nullopt, AdminExamManagerService::alertSeverities(), std::nullopt},
                            done);
    });
    ASSERT_TRUE(more.isRight()) << more.left().toStdString();
    EXPECT_EQ(loads().last(), alertsOf(17, 2));
    EXPECT_EQ(statuses, (QList<ResponseStatus>{ResponseStatus::LOADING_MORE, ResponseStatus::SUCCESS}));
    EXPECT_EQ(manager->state().reportpage(alerts), 2);
    EXPECT_FALSE(manager->state().hasMore(alerts));
    const QStringList twelve = idsOf(manager->state().reportfetch(alerts));
    ASSERT_EQ(twelve.size(), 12);

    // A new report: page 1 again, newest first, nothing repeated or behind.
    const QString newest = addReport(17, u"medium"_s).value(u"id"_s).toString();
    statuses.clear();
    auto first = await<Result<AdminExamManagerService::ReportPage>>([&](auto done) {
        // Asking for page 1 explicitly replaces the list instead of appending to it.
        manager->getReports({std::nullopt, 1, AdminExamManagerService::alertSeverities(), std::nullopt}, done);
    });
    ASSERT_TRUE(first.isRight());
    EXPECT_EQ(statuses, (QList<ResponseStatus>{ResponseStatus::LOADING, ResponseStatus::SUCCESS}));
    const QStringList ids = idsOf(manager->state().reportfetch(alerts));
    // Thirteen reports fill a page of ten: the newest one, then the first nine of the earlier
    // twelve.
    EXPECT_EQ(listed(ids), listed(QStringList{newest} + twelve.mid(0, 9)));
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
    EXPECT_EQ(manager->state().reportpage(alerts), 1);
    EXPECT_TRUE(manager->state().hasMore(alerts));
}

TEST_F(AdminExamManagerServiceTest, GroupedLoadsAlwaysAskForTheFirstPage)
{
    addReport(17, u"high"_s);
    addReport(17, u"medium"_s, false, u"window_switch"_s);
    AdminExamManagerService *manager = open();
    select(17);
    loadsWhenIdle(3);
    for (const QString &by : {ExamManagerState::byType, ExamManagerState::bySeverity}) {
        service.clearLog();
        auto loaded = await<Result<AdminExamManagerService::GroupPage>>([&](auto done) {
            // Neither call names a page, yet each asks for page 1.
            manager->getGroupedReports({by, std::nullopt, std::nullopt}, done);
        });
        ASSERT_TRUE(loaded.isRight());
        EXPECT_EQ(loads(), QList<Load>{groupsOf(by, 17)});
        EXPECT_EQ(manager->state().groupPage(by), 1);
        // There are two groups each way: tab_switch and window_switch by type, high and medium by
        // severity.
        EXPECT_EQ(manager->state().groupfetch(by).size(), 2) << by.toStdString();
    }
}

TEST_F(AdminExamManagerServiceTest, AcknowledgingUpdatesReportsAndGroups)
{
    const QString id = addReport(17, u"high"_s).value(u"id"_s).toString();
    addReport(17, u"high"_s);
    addReport(17, u"high"_s);
    AdminExamManagerService *manager = open();
    select(17);
    loadsWhenIdle(3);
    // Three high reports make one severity group with a count of 3.
    ASSERT_EQ(manager->state().groupfetch(ExamManagerState::bySeverity).value(0).count, 3);

    auto acknowledged = await<Result<ReportModel>>([&](auto done) { manager->acknowledgeReport(id, done); });
    ASSERT_TRUE(acknowledged.isRight()) << acknowledged.left().toStdString();
    // The acknowledgement goes to the report's own path, which lies outside the load log.
    EXPECT_EQ(service.requests().last()[u"path"_s].toString(), u"/environment/admin/reports/%1/acknowledge"_s.arg(id));
    const QList<ReportModel> reports = manager->state().reportfetch(alerts);
    const auto held = std::find_if(reports.cbegin(), reports.cend(), [&](const auto &r) { return r.id == id; });
    ASSERT_NE(held, reports.cend());
    EXPECT_EQ(held->acknowledged, true);
    const GroupReportModel high = manager->state().groupfetch(ExamManagerState::bySeverity).value(0);
    // Acknowledging one report lowers the high group's count from 3 to 2.
    EXPECT_EQ(high.count, 2);
    EXPECT_EQ(manager->state().status, ResponseStatus::SUCCESS);
}

TEST_F(AdminExamManagerServiceTest, WarningsNeedASelectedExamineeAndExam)
{
    AdminExamManagerService *manager = open();
    select(17);
    loadsWhenIdle(3);
    auto sent = await<Result<SendExpulsionWarningResponseModel>>(
        [&](auto done) { manager->sendExpulsionWarning(ActionType::EXPULSION, u"خروج"_s, SeverityLevel::HIGH, done); });
    ASSERT_TRUE(sent.isRight()) << sent.left().toStdString();
    const QJsonObject body =
        service.requestsTo(u"/environment/admin/send-expulsion-warning"_s).last()[u"body"_s].toObject();
    EXPECT_EQ(body[u"examId"_s].toInt(), examId);
    EXPECT_EQ(body[u"userId"_s].toInt(), 17);
    EXPECT_EQ(body[u"actionType"_s].toString(), u"expulsion"_s);
    EXPECT_EQ(body[u"violationType"_s].toString(), u"cheating"_s);
    EXPECT_EQ(body[u"reason"_s].toString(), u"دلیل اخراج"_s);
    EXPECT_EQ(body[u"evidence"_s].toString(), u"شواهد"_s);

    // Another exam clears the examinee until the next selection.
    ExamModel other;
    other.id = 6;
    env->container.read(examProviderProvider)->selectExam(other);
    // Selecting exam 6 clears the examinee. The warning then fails without any request and leaves
    // the status ERROR.
    ASSERT_TRUE(waitUntil([&] { return !manager->state().selectedUser; }));
    service.clearLog();
    sent = await<Result<SendExpulsionWarningResponseModel>>(
        [&](auto done) { manager->sendExpulsionWarning(ActionType::WARNING, u"m"_s, SeverityLevel::LOW, done); });
    ASSERT_TRUE(sent.isLeft());
    EXPECT_EQ(sent.left(), u"Selected exam or user is null"_s);
    EXPECT_EQ(manager->state().status, ResponseStatus::ERROR);
    EXPECT_TRUE(service.requestsTo(u"/environment/admin/send-expulsion-warning"_s).isEmpty());

    // The same examinee chosen in the new exam (as that exam's list shows
    // them) is selected anew: their reports load and the warning goes out.
    UserModel again;
    again.id = 17;
    again.firstName = u"سارا"_s;
    // A new UserModel with the same id counts as a fresh selection after the clear, and its loads
    // go to exam 6's paths.
    env->container.read(userProviderProvider)->selectUser(again);
    ASSERT_TRUE(settle([&] { return manager->state().selectedUser.has_value() && idle(); }));
    EXPECT_EQ(manager->state().selectedUser->id, 17);
    EXPECT_FALSE(service.requestsTo(u"/environment/admin/exam/6/reports"_s).isEmpty());
    sent = await<Result<SendExpulsionWarningResponseModel>>(
        [&](auto done) { manager->sendExpulsionWarning(ActionType::WARNING, u"m"_s, SeverityLevel::LOW, done); });
    ASSERT_TRUE(sent.isRight()) << sent.left().toStdString();
    const QJsonObject warning =
        service.requestsTo(u"/environment/admin/send-expulsion-warning"_s).last()[u"body"_s].toObject();
    EXPECT_EQ(warning[u"examId"_s].toInt(), 6);
    EXPECT_EQ(warning[u"userId"_s].toInt(), 17);
}

TEST_F(AdminExamManagerServiceTest, ABurstOfLiveReportsReloadsEachExamineeOnce)
{
    AdminExamManagerService *manager = open();
    EnvironmentSocketService *socket = connectSocket();
    select(17);
    loadsWhenIdle(3);

    // Ten reports, alternately about the selected examinee and another,
    // before any wait has ended: one reload of each.
    service.clearLog();
    const QStringList severities{u"critical"_s, u"high"_s, u"medium"_s};
    QStringList selectedIds;
    for (int i = 0; i < 10; ++i) {
        // Even i goes to 17 and odd i to 18, with severities cycling per pair. Prepending keeps
        // selectedIds newest first, matching the list's order.
        const QString id = sendLive(socket, i % 2 ? 18 : 17, severities[(i / 2) % 3]);
        if (i % 2 == 0)
            selectedIds.prepend(id);
    }
    // Ten reports still produce only five loads: three for 17 and two group loads for 18.
    EXPECT_EQ(sorted(loadsWhenIdle(5)), sorted({alertsOf(17), groupsOf(u"type"_s, 17), groupsOf(u"severity"_s, 17),
                                                groupsOf(u"type"_s, 18), groupsOf(u"severity"_s, 18)}));
    // What the console shows is the state after the last report.
    EXPECT_EQ(listed(idsOf(manager->state().reportfetch(alerts))), listed(selectedIds));
    for (const QString &by : {ExamManagerState::byType, ExamManagerState::bySeverity}) {
        // Each examinee got five reports, and each grouping counts all of them.
        EXPECT_EQ(groupedCount(by, 17), 5) << by.toStdString();
        EXPECT_EQ(groupedCount(by, 18), 5) << by.toStdString();
    }
    EXPECT_EQ(manager->state().status, ResponseStatus::SUCCESS);
}

TEST_F(AdminExamManagerServiceTest, AReportDuringAReloadStartsOneMoreAndEveryCallerHearsTheEnd)
{
    AdminExamManagerService *manager = open();
    EnvironmentSocketService *socket = connectSocket();
    select(17);
    loadsWhenIdle(3);

    service.clearLog();
    const QString first = sendLive(socket, 17, u"high"_s);
    // The burst's wait ends and the reload starts; the next report comes
    // before it has read anything.
    for (ManualTimer *timer : env->clock->runningTimers()) {
        if (timer->interval() == AdminExamManagerService::reportQuietMs)
            timer->fire();
    }
    ASSERT_TRUE(loads().isEmpty());
    const QString newest = sendLive(socket, 17, u"critical"_s);
    const QList<Load> once{alertsOf(17), groupsOf(u"type"_s, 17), groupsOf(u"severity"_s, 17)};
    // A report arriving during the reload causes exactly one more full reload: six loads, the same
    // three twice.
    EXPECT_EQ(loadsWhenIdle(6), once + once);
    EXPECT_EQ(listed(idsOf(manager->state().reportfetch(alerts))), listed({newest, first}));
    EXPECT_EQ(groupedCount(ExamManagerState::bySeverity, 17), 2);

    // Callers of one burst each hear when the reload that covers them ends.
    service.clearLog();
    int done = 0;
    ReportModel report;
    report.studentId = 18;
    // Three calls in one burst for an examinee who isn't selected each expect their callback once,
    // when the reload covering them ends.
    for (int i = 0; i < 3; ++i)
        manager->addReport(report, [&done] { ++done; });
    EXPECT_TRUE(settle([&] { return done == 3; }));
    // Those three calls share a single reload of the two group batches.
    EXPECT_EQ(loadsWhenIdle(2), (QList<Load>{groupsOf(u"type"_s, 18), groupsOf(u"severity"_s, 18)}));
}

TEST_F(AdminExamManagerServiceTest, ASteadyStreamOfReportsStillReloadsWhileItLasts)
{
    AdminExamManagerService *manager = open();
    EnvironmentSocketService *socket = connectSocket();
    select(17);
    loadsWhenIdle(3);

    // A report every so often, never a quiet window: the reload comes once
    // the first report has waited its longest, while the stream goes on.
    service.clearLog();
    // Each gap is just under the quiet window, so it never elapses. The count spans past the
    // longest wait: for instance, a 300 ms window and a 1000 ms longest wait give a 250 ms gap and
    // 1000/250 + 2 = 6 reports.
    const int gapMs = AdminExamManagerService::reportQuietMs - 50;
    const int count = AdminExamManagerService::reportMaxWaitMs / gapMs + 2;
    for (int i = 0; i < count; ++i) {
        sendLive(socket, 17, u"high"_s);
        env->clock->advance(gapMs);
    }
    EXPECT_TRUE(waitUntil([&] { return !loads().isEmpty(); }));
    // And the reports that came during that reload are not lost.
    loadsWhenIdle(3);
    // The alert list shows one page of ten, while the severity groups count every report sent.
    EXPECT_EQ(manager->state().reportfetch(alerts).size(), 10);
    EXPECT_EQ(groupedCount(ExamManagerState::bySeverity, 17), count);
}

TEST_F(AdminExamManagerServiceTest, ClosingTheConsoleDropsTheReloadsItWaitsFor)
{
    AdminExamManagerService *manager = open();
    select(17);
    loadsWhenIdle(3);

    int done = 0;
    ReportModel report;
    report.studentId = 18;
    manager->addReport(report, [&done] { ++done; });
    // Only burst waits are counted here; load waits are ignored.
    const auto burstWaits = [this] {
        const QList<ManualTimer *> waits = pendingWaits();
        return std::count_if(waits.cbegin(), waits.cend(), [](ManualTimer *timer) {
            return timer->interval() == AdminExamManagerService::reportQuietMs;
        });
    };
    ASSERT_EQ(burstWaits(), 1);
    // Closed, though its deletion is still to come: no wait is left to
    // start a reload, and the caller has heard the end.
    console.release();
    EXPECT_EQ(burstWaits(), 0);
    EXPECT_EQ(done, 1);
}

// The pane appearing for a selection and the selection itself each used to
// ask for the alerts and both groupings: every request went out twice.
TEST_F(AdminExamManagerServiceTest, TheShownPaneAndTheSelectionAskForEachBatchOnce)
{
    open();
    select(17);
    // The pane appears for the new selection and opens.
    openPane();
    // The pane opening and the selection together produce one request per batch.
    EXPECT_EQ(sorted(loadsWhenIdle(3)), sorted({alertsOf(17), groupsOf(u"type"_s, 17), groupsOf(u"severity"_s, 17)}));

    // Another examinee while the pane is shown.
    service.clearLog();
    select(18);
    EXPECT_EQ(sorted(loadsWhenIdle(3)), sorted({alertsOf(18), groupsOf(u"type"_s, 18), groupsOf(u"severity"_s, 18)}));

    // The pane shown again for the same examinee asks for nothing more.
    pane.release();
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(examineePaneProvider); }));
    service.clearLog();
    openPane();
    EXPECT_TRUE(drainEvents());
    EXPECT_TRUE(pendingWaits().isEmpty());
    EXPECT_TRUE(loads().isEmpty());
}

// An acknowledgement answered with another report's record: the lists stay
// as they were, the caller hears that the answer could not be read, and the
// examinee's alerts and groups load again.
TEST_F(AdminExamManagerServiceTest, AnAcknowledgementAnsweredForAnotherReportIsAFailure)
{
    const QJsonObject requested = addReport(17, u"high"_s);
    const QJsonObject otherListed = addReport(17, u"medium"_s);
    QJsonObject unknown = otherListed;
    // This copy carries an id the loaded list doesn't hold.
    unknown[u"id"_s] = u"r-unknown"_s;
    const QString requestedId = requested[u"id"_s].toString();
    struct Case
    {
        const char *name;
        QJsonObject answer;
    };
    const Case cases[] = {
        {"another listed report", otherListed},
        {"a report the list does not hold", unknown},
    };
    AdminExamManagerService *manager = open();
    select(17);
    ExamineePane *shown = openPane();
    loadsWhenIdle(3);
    const QStringList before = idsOf(manager->state().reportfetch(alerts));
    ASSERT_EQ(before.size(), 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject acknowledged = c.answer;
        acknowledged[u"acknowledged"_s] = true;
        // The scripted reply answers the requested report's path once, with another record marked
        // acknowledged.
        service.addScenario({{u"method"_s, u"PATCH"_s},
                             {u"path"_s, u"/environment/admin/reports/%1/acknowledge"_s.arg(requestedId)},
                             {u"status"_s, 200},
                             {u"body"_s, acknowledged},
                             {u"times"_s, 1}});
        service.clearLog();
        auto answered = await<Result<ReportModel>>([&](auto done) { manager->acknowledgeReport(requestedId, done); });
        ASSERT_TRUE(answered.isLeft());
        EXPECT_EQ(answered.left(), HttpReply::unreadableAnswer());
        EXPECT_EQ(sorted(loadsWhenIdle(3)),
                  sorted({alertsOf(17), groupsOf(u"type"_s, 17), groupsOf(u"severity"_s, 17)}));
        // Every card stays, each as the service holds its report (which
        // the service did acknowledge before it answered wrongly).
        QHash<QString, bool> held;
        // The service's stored reports are the reference: it acknowledged the requested report but
        // not the other listed one.
        for (const QJsonValue stored : service.environment("GET", u"reports"_s).toArray())
            held.insert(stored[u"id"_s].toString(), stored[u"acknowledged"_s].toBool());
        const QList<ReportModel> reports = manager->state().reportfetch(alerts);
        // The same ids appear in the same order as before the acknowledgement.
        EXPECT_EQ(listed(idsOf(reports)), listed(before));
        for (const ReportModel &report : reports) {
            const QString id = report.id.value_or(QString());
            EXPECT_EQ(report.acknowledged.value_or(false), held.value(id)) << id.toStdString();
        }
        EXPECT_FALSE(held.value(otherListed[u"id"_s].toString()));
        QStringList rows;
        // The pane's alert rows are compared with the state's list by key.
        for (const AlertRow &row : shown->alerts()->items())
            rows.append(row.key);
        EXPECT_EQ(listed(rows), listed(before));
        EXPECT_EQ(groupedCount(ExamManagerState::bySeverity, 17), 2);
    }
}
