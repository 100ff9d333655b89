#include "TestContainer.h"
#include "TestResultDelivery.h"
#include "TestSupport.h"

#include "core/router/Router.h"
#include "features/environment/domain/ReportHelper.h"
#include "features/environment/domain/results/ExamResultDelivery.h"
#include "features/environment/domain/results/PendingReportFile.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamSessionHooks.h"
#include "features/exam/domain/NarrowExamSession.h"
#include "features/user/domain/ProfileProvider.h"
#include "shared/http/DeviceHeaders.h"
#include "shared/http/HttpOptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 examId = 42;
const QString reportsPath = u"/environment/user/reports"_s;

class ExamResultSenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        ASSERT_TRUE(dataFolder.isValid());
        machineId.open();
        machineId.write("0123456789abcdef\n");
        machineId.flush();
        DeviceHeaders::setMachineIdPath(machineId.fileName());
        env = std::make_unique<TestContainer>(service);
        signInAs(ExamService::demoIdentifier);
        ExamModel exam;
        exam.id = examId;
        env->container.read(examProviderProvider)->selectExam(exam);
        router()->goNamed(u"/examQuestionRoute"_s);
        ASSERT_TRUE(waitUntil([&] { return router()->currentRouteName() == u"/examQuestionRoute"_s; }));
    }

    Router *router() { return env->container.read(routerProvider); }

    void signInAs(const QString &identifier)
    {
        accessToken = service.issueTokens(identifier).value(u"accessToken"_s).toString();
        env->tokens->write(TokenStore::accessTokenKey, accessToken, {});
    }

    // Another sign-in in the same run: the profile follows it.
    qint64 switchTo(const QString &identifier)
    {
        signInAs(identifier);
        env->container.invalidate(profileProviderProvider);
        return signedInUser();
    }

    // The signed-in user's id once the profile has loaded (a failed load is
    // tried again on the virtual clock).
    qint64 signedInUser()
    {
        auto loaded = [this] {
            const ProfileProvider *profile = env->container.read(profileProviderProvider);
            return profile->value() && profile->value()->id;
        };
        EXPECT_TRUE(runUntil(loaded));
        const ProfileProvider *profile = env->container.read(profileProviderProvider);
        return profile->value() ? profile->value()->id.value_or(0) : 0;
    }

    // One run of the client's result delivery.
    std::unique_ptr<ExamResultDelivery> startRun()
    {
        return std::make_unique<ExamResultDelivery>(
            resultDeliveryWiring(env->container, env->clock, dataFolder.path()));
    }

    PendingReportFile fileOf(qint64 user) const { return PendingReportFile::forUser(dataFolder.path(), user); }

    static CreateDeviceReportDto scoreReport(int correct)
    {
        CreateDeviceReportDto report = ReportHelper::createExamCompletedReport(
            {{u"totalQuestions"_s, 40}, {u"correctAnswers"_s, correct}, {u"durationInSeconds"_s, 60}});
        report.examId = examId;
        return report;
    }

    void failReports(int times)
    {
        QJsonObject scenario{
            {u"path"_s, reportsPath}, {u"status"_s, 503}, {u"body"_s, QJsonObject{{u"message"_s, u"down"_s}}}};
        if (times > 0)
            scenario.insert(u"times"_s, times);
        service.addScenario(scenario);
    }

    qsizetype reportsSent() const { return service.requestsTo(reportsPath).size(); }

    QJsonObject sentBody(qsizetype index) const
    {
        const QJsonValue entry = service.requestsTo(reportsPath).at(index);
        return QJsonDocument::fromJson(QByteArray::fromBase64(entry[u"rawBody"_s].toString().toLatin1())).object();
    }

    static int correctAnswersOf(const QJsonObject &body) { return body[u"metadata"_s][u"correctAnswers"_s].toInt(-1); }

    // Waits until a try has been answered and no other is on its way.
    bool settled(ExamResultSender *sender, qsizetype sent)
    {
        return waitUntil([&] { return reportsSent() >= sent && !sender->isSending(); }) && reportsSent() == sent;
    }

    // Moves virtual time on while the sender works, until `condition` holds.
    template<typename Condition>
    bool runUntil(Condition condition)
    {
        return waitUntil([&] {
            if (condition())
                return true;
            env->advance(250);
            return condition();
        });
    }

    ExamService service;
    QTemporaryDir dataFolder;
    std::unique_ptr<TestContainer> env;
    QTemporaryFile machineId;
    QString accessToken;
};

} // namespace

// The examinee confirms the end dialog while the service is down: the page
// goes, the score does not.
TEST_F(ExamResultSenderTest, LeavingThePageDoesNotStopTheScore)
{
    ExamResultDelivery *delivery = useResultDelivery(env->container, env->clock, dataFolder.path());
    const qint64 user = signedInUser();
    failReports(3);

    QList<ExamQuestion> bank = QuestionBank::narrowFresh();
    auto page = std::make_unique<NarrowExamSession>();
    page->setClock(env->clock);
    page->setHooks(env->container.read(examSessionHooksProvider));
    page->setBank(&bank);
    page->open(user, 30);
    env->clock->advance(NarrowExamSession::openDelayMs);
    ASSERT_TRUE(page->drawn());
    page->submitExam();
    ASSERT_TRUE(waitUntil([&] { return page->reportState() == NarrowExamSession::ReportState::Failed; }));
    // On disk before the page can go.
    EXPECT_EQ(fileOf(user).load().size(), 1);

    page->leave();
    page.reset();
    ExamResultSender *sender = delivery->activeSender();
    ASSERT_NE(sender, nullptr);
    ASSERT_TRUE(runUntil([&] { return sender->pendingCount() == 0; }));
    ASSERT_EQ(reportsSent(), 4);
    for (qsizetype i = 1; i < 4; ++i)
        EXPECT_EQ(sentBody(i), sentBody(0));
    EXPECT_EQ(sentBody(3)[u"examId"_s].toInt(), examId);
    EXPECT_EQ(sentBody(3)[u"type"_s].toString(), u"exam_completed"_s);
    EXPECT_TRUE(fileOf(user).load().isEmpty());
}

// A report left by a run that stopped goes out in a later run, once its own
// examinee has signed in, with that examinee's token, and never with the
// token of whoever signed in first.
TEST_F(ExamResultSenderTest, ARestartSendsWhatTheLastRunLeftWithItsOwnUsersSignIn)
{
    const qint64 first = signedInUser();
    failReports(0);
    {
        std::unique_ptr<ExamResultDelivery> run = startRun();
        run->submit(first, scoreReport(31), nullptr, {});
        ASSERT_TRUE(settled(run->senderFor(first), 1));
    }
    ASSERT_EQ(fileOf(first).load().size(), 1);
    service.clearScenarios();
    service.clearLog();

    const qint64 second = switchTo(ExamService::passwordIdentifier);
    ASSERT_NE(second, 0);
    ASSERT_NE(second, first);
    std::unique_ptr<ExamResultDelivery> run = startRun();
    ASSERT_TRUE(drainEvents());
    env->advance(10 * 60'000);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(reportsSent(), 0);

    const QString secondToken = accessToken;
    ASSERT_EQ(switchTo(ExamService::demoIdentifier), first);
    ASSERT_TRUE(runUntil([&] { return fileOf(first).load().isEmpty(); }));
    ASSERT_EQ(reportsSent(), 1);
    const QJsonObject entry = service.requestsTo(reportsPath).at(0).toObject();
    EXPECT_EQ(ExamService::headerValues(entry, u"authorization"_s), QStringList{u"Bearer "_s + accessToken});
    EXPECT_NE(accessToken, secondToken);
    EXPECT_EQ(correctAnswersOf(sentBody(0)), 31);
    EXPECT_EQ(sentBody(0)[u"examId"_s].toInt(), examId);
}

// While one try waits for a slow answer, neither time, nor the network
// coming back, nor another report sends anything more; a try the client
// gave up on and sent again is stored once; reports go in order.
TEST_F(ExamResultSenderTest, ASlowAnswerIsWaitedForAndTheReportStoredOnce)
{
    const qint64 user = signedInUser();
    failReports(1);
    service.addScenario({{u"path"_s, reportsPath}, {u"delayMs"_s, 8000}, {u"times"_s, 1}});
    std::unique_ptr<ExamResultDelivery> run = startRun();
    ExamResultSender *sender = run->senderFor(user);
    run->submit(user, scoreReport(1), nullptr, {});
    ASSERT_TRUE(settled(sender, 1));

    env->advance(ExamResultSender::firstRetryMs);
    ASSERT_TRUE(waitUntil([&] { return reportsSent() == 2; }));
    run->submit(user, scoreReport(2), nullptr, {});
    ConnectivityProvider *connectivity = env->container.read(connectivityProviderProvider);
    connectivity->onNetworkChanged(QNetworkInformation::Reachability::Disconnected);
    connectivity->onNetworkChanged(QNetworkInformation::Reachability::Online);
    env->advance(30'000);
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(reportsSent(), 2);

    // Past the client's time-out, which gives the slow try up and sends it
    // again: every try of the first report carries its key, and the second
    // report goes only after the first was accepted.
    env->advance(HttpOptions{}.receiveTimeoutMs);
    ASSERT_TRUE(runUntil([&] { return sender->pendingCount() == 0; }));
    const QJsonArray sent = service.requestsTo(reportsPath);
    ASSERT_GE(sent.size(), 4);
    const QStringList firstKey = ExamService::headerValues(sent.at(0).toObject(), u"idempotency-key"_s);
    ASSERT_EQ(firstKey.size(), 1);
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const bool last = i == sent.size() - 1;
        EXPECT_EQ(correctAnswersOf(sentBody(i)), last ? 2 : 1) << "request " << i;
        EXPECT_EQ(ExamService::headerValues(sent.at(i).toObject(), u"idempotency-key"_s) == firstKey, !last)
            << "request " << i;
    }

    // The slow try reaches the service at last, and changes nothing.
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(reportsPath).at(1)[u"status"_s].toInt() == 201; }));
    QList<int> stored;
    for (const QJsonValue report : service.environment("GET", u"reports"_s).toArray()) {
        if (report[u"type"_s].toString() == u"exam_completed"_s)
            stored.append(report[u"metadata"_s][u"correctAnswers"_s].toInt());
    }
    EXPECT_EQ(stored, (QList<int>{1, 2}));
    EXPECT_TRUE(fileOf(user).load().isEmpty());
}

// Tries wait 2 s, then twice the last wait, never more than a minute; the
// service coming back ends a wait at once.
TEST_F(ExamResultSenderTest, AFailedTryWaitsLongerEachTimeAndNotWhenTheServiceIsBack)
{
    const qint64 user = signedInUser();
    failReports(8);
    std::unique_ptr<ExamResultDelivery> run = startRun();
    ExamResultSender *sender = run->senderFor(user);
    run->submit(user, scoreReport(5), nullptr, {});
    qsizetype sent = 1;
    ASSERT_TRUE(settled(sender, sent));
    for (int wait : {2, 4, 8, 16, 32, 60, 60}) {
        env->advance(wait * 1000 - 1);
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(reportsSent(), sent) << "before the wait of " << wait << " s";
        env->advance(1);
        ASSERT_TRUE(settled(sender, ++sent)) << "after the wait of " << wait << " s";
    }
    ASSERT_EQ(sent, 8);
    EXPECT_EQ(sender->pendingCount(), 1);

    // The next wait is a minute; the service answering again ends it now.
    ConnectivityProvider *connectivity = env->container.read(connectivityProviderProvider);
    connectivity->onNetworkChanged(QNetworkInformation::Reachability::Disconnected);
    connectivity->onNetworkChanged(QNetworkInformation::Reachability::Online);
    ASSERT_TRUE(waitUntil([&] { return sender->pendingCount() == 0; }));
    EXPECT_EQ(reportsSent(), 9);
}

// A report the service refuses with a client error is not tried again: it
// leaves the pending reports for the refused ones on disk, is logged, and
// its follower hears it was refused; the service coming back later does not
// bring it out again. 401, 408, 429 and server errors are tried again.
TEST_F(ExamResultSenderTest, AReportTheServiceRefusesIsSetAsideAndNotSentAgain)
{
    const qint64 user = signedInUser();
    struct Case
    {
        int status;
        bool refused;
    };
    const Case cases[] = {
        {400, true},  {403, true},  {404, true},  {409, true},  {422, true},
        {401, false}, {408, false}, {429, false}, {500, false}, {503, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        service.clearScenarios();
        service.clearLog();
        service.addScenario({{u"path"_s, reportsPath},
                             {u"status"_s, c.status},
                             {u"body"_s, QJsonObject{{u"message"_s, u"not taken"_s}}}});
        const QString root = dataFolder.filePath(QString::number(c.status));
        auto run = std::make_unique<ExamResultDelivery>(resultDeliveryWiring(env->container, env->clock, root));
        ExamResultSender *sender = run->senderFor(user);
        QList<ExamResultSender::Outcome> heard;
        QObject page;
        const MessageCatcher log;
        run->submit(user, scoreReport(c.status), &page,
                    [&heard](ExamResultSender::Outcome outcome) { heard.append(outcome); });
        ASSERT_TRUE(settled(sender, 1));
        const PendingReportFile pending = PendingReportFile::forUser(root, user);
        const PendingReportFile refused = pending.refusedBeside();

        // Past the first wait: a refused report is not tried again.
        env->advance(ExamResultSender::firstRetryMs);
        ASSERT_TRUE(settled(sender, c.refused ? 1 : 2));
        const auto outcome = c.refused ? ExamResultSender::Outcome::Refused : ExamResultSender::Outcome::NotYet;
        EXPECT_EQ(heard, QList<ExamResultSender::Outcome>(c.refused ? 1 : 2, outcome));
        EXPECT_EQ(pending.load().size(), c.refused ? 0 : 1);
        const QList<PendingReport> setAside = refused.load();
        ASSERT_EQ(setAside.size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(setAside.first().report, scoreReport(c.status));
            EXPECT_TRUE(log.contains(u"refused by the service (status %1)"_s.arg(c.status)));
        }

        // The service takes reports again: only a report still pending goes.
        service.clearScenarios();
        env->advance(ExamResultSender::longestRetryMs);
        ASSERT_TRUE(runUntil([&] { return sender->pendingCount() == 0 && !sender->isSending(); }));
        ASSERT_TRUE(drainEvents());
        EXPECT_EQ(reportsSent(), c.refused ? 1 : 3);
        EXPECT_TRUE(pending.load().isEmpty());
        EXPECT_EQ(refused.load().size(), c.refused ? 1 : 0);
    }
}

// The client stopped without warning while it rewrote the file: what is
// read back is a whole list the client had written, never a torn one.
TEST(PendingReportFileTest, AStopInTheMiddleOfAWriteLeavesTheLastWholeList)
{
    QTemporaryDir folder;
    const PendingReportFile file(folder.filePath(u"users/7/"_s + PendingReportFile::fileName));
    auto numbered = [](int i) {
        CreateDeviceReportDto report = ReportHelper::createExamCompletedReport({{u"correctAnswers"_s, i}});
        report.examId = examId;
        return PendingReport{u"report-%1"_s.arg(i), report};
    };
    constexpr int written = 300;
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // The writer: longer and longer lists, one after the other, until it
        // is stopped; it tells when `written` lists are on disk.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(progress[0]);
        QList<PendingReport> reports;
        for (int i = 0;; ++i) {
            reports.append(numbered(i));
            file.save(reports);
            if (i + 1 == written && write(progress[1], "x", 1) != 1)
                _exit(1);
        }
    }
    close(progress[1]);
    char mark = 0;
    ASSERT_EQ(read(progress[0], &mark, 1), 1);
    close(progress[0]);
    // Stopped in whatever write it has started by now.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    const QList<PendingReport> loaded = file.load();
    ASSERT_GE(loaded.size(), written);
    for (int i = 0; i < loaded.size(); ++i)
        ASSERT_EQ(loaded.at(i), numbered(i)) << "entry " << i;
}
