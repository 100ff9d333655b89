// The environment socket against a server that floods it or sends too much,
// through the local exam service's real Socket.IO server.
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/logging/LogFolding.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/data/SocketEnvironmentRepositoryImpl.h"
#include "features/environment/domain/EnvironmentSocketService.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"

#include <gtest/gtest.h>

#include <optional>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// Before each test, connects an EnvironmentSocketService for exam 42 to the local service's
// Socket.IO server. The service's environment endpoints then make the server emit events and
// return the server's log of socket traffic.
class EnvironmentFloodTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        // The demo identifier's access token is written to the store before any provider reads it.
        const QString token = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
        env->tokens->write(TokenStore::accessTokenKey, token, {});
        ExamModel exam;
        exam.id = 42;
        env->container.read(examProviderProvider)->selectExam(exam);
        // The empty callback only keeps the provider alive while listening is held; TearDown
        // releases it.
        listening = env->container.listen(environmentSocketServiceProvider, [] {});
        socket = listening.get<EnvironmentSocketService>();
        socket->connect(u"42"_s);
        // Every test starts on a live connection; later checks expect this first connect to be the
        // only one.
        ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == EnvSocketStateEnum::connected; }));
    }

    void TearDown() override { listening.release(); }

    QJsonArray socketLog() const { return service.environment("GET", u"socket-log"_s).toArray(); }

    // An empty event matches on the entry type alone.
    QList<QJsonObject> entries(const QString &type, const QString &event = {}) const
    {
        QList<QJsonObject> found;
        for (const QJsonValue entry : socketLog()) {
            if (entry[u"type"_s] == type && (event.isEmpty() || entry[u"event"_s] == event))
                found.append(entry.toObject());
        }
        return found;
    }

    // Sends a ping the client must answer, and waits for the answer.
    bool pingIsAnswered(const QString &mark)
    {
        // The client's pong carries back the ping's args, so the mark tells this answer apart from
        // earlier pongs.
        service.environment("POST", u"emit"_s,
                            {{u"event"_s, u"ping"_s}, {u"args"_s, QJsonArray{QJsonObject{{u"mark"_s, mark}}}}});
        return waitUntil([&] {
            const QList<QJsonObject> pongs = entries(u"event"_s, u"pong"_s);
            // any_of, because pongs from earlier calls stay in the log.
            return std::any_of(pongs.cbegin(), pongs.cend(),
                               [&](const QJsonObject &pong) { return pong[u"args"_s][0][u"mark"_s] == mark; });
        });
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ProviderSubscription listening;
    EnvironmentSocketService *socket = nullptr;
    // Catches log messages for the whole test; some tests add a local catcher for their own lines.
    MessageCatcher catcher;
};

} // namespace

TEST_F(EnvironmentFloodTest, BurstOfWarningsKeepsTheNewestAndThePingAfterItIsAnswered)
{
    constexpr int burst = 10'000;
    const QJsonObject warning{{u"actionType"_s, u"warning"_s}, {u"severity"_s, u"high"_s}, {u"message"_s, u"اخطار"_s}};
    // The server sends 10,000 examWarning events, numbering their id field, and then a ping marked
    // "after".
    const QJsonObject sent =
        service
            .environment("POST", u"burst"_s,
                         {{u"event"_s, u"examWarning"_s},
                          {u"count"_s, burst},
                          {u"args"_s, QJsonArray{warning}},
                          {u"numberField"_s, u"id"_s},
                          {u"then"_s, QJsonObject{{u"event"_s, u"ping"_s},
                                                  {u"args"_s, QJsonArray{QJsonObject{{u"mark"_s, u"after"_s}}}}}}})
            .toObject();
    ASSERT_EQ(sent[u"sent"_s].toInt(), burst);

    // The ping sent after the burst is answered, on the same connection.
    ASSERT_TRUE(waitUntil([&] { return socket->state().pingCount == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !entries(u"event"_s, u"pong"_s).isEmpty(); }));
    EXPECT_EQ(entries(u"event"_s, u"pong"_s).first()[u"args"_s][0][u"mark"_s], u"after"_s);
    // One connect and no disconnect show that the flood never dropped the connection.
    EXPECT_EQ(entries(u"connect"_s).size(), 1);
    EXPECT_TRUE(entries(u"disconnect"_s).isEmpty());

    // Every warning was counted; the list holds the newest, in order.
    const EnvSocketState &state = socket->state();
    // Every event is counted, but the list is capped. With ids 0..9999 and a cap of maxWarnings,
    // it keeps ids from 10000 − maxWarnings up to 9999.
    EXPECT_EQ(state.warningsReceived, burst);
    ASSERT_EQ(state.warnings.size(), EnvSocketState::maxWarnings);
    EXPECT_EQ(state.warnings.first().id, QString::number(burst - EnvSocketState::maxWarnings));
    EXPECT_EQ(state.warnings.last().id, QString::number(burst - 1));
    EXPECT_EQ(state.warnings.last().message, u"اخطار"_s);
    EXPECT_EQ(state.socketState, EnvSocketStateEnum::connected);

    // A warning after the flood still reaches the state.
    service.environment(
        "POST", u"emit"_s,
        {{u"event"_s, u"examExpulsion"_s},
         {u"args"_s, QJsonArray{QJsonObject{{u"id"_s, u"last"_s}, {u"actionType"_s, u"expulsion"_s}}}}});
    // The expulsion raises the count to 10,001 while the list stays at its cap, so the oldest
    // entry drops out.
    ASSERT_TRUE(waitUntil([&] { return socket->state().warningsReceived == burst + 1; }));
    EXPECT_EQ(socket->state().warnings.last().id, u"last"_s);
    EXPECT_EQ(socket->state().warnings.size(), EnvSocketState::maxWarnings);
}

// A server that sends ten thousand numbered warnings leaves a few log lines,
// the last of them their count, not a line each.
TEST_F(EnvironmentFloodTest, BurstOfWarningsLeavesAFewLogLines)
{
    constexpr int burst = 10'000;
    const qsizetype before = catcher.messages().size();
    // The clock always returns 0, so every line falls in one instant and the summary reads "in 0
    // s".
    std::optional<LogFolding> folding(std::in_place, [] { return qint64(0); });
    service.environment("POST", u"burst"_s,
                        {{u"event"_s, u"examWarning"_s},
                         {u"count"_s, burst},
                         {u"args"_s, QJsonArray{QJsonObject{{u"actionType"_s, u"warning"_s}}}},
                         {u"numberField"_s, u"id"_s}});
    ASSERT_TRUE(waitUntil([&] { return socket->state().warningsReceived == burst; }));
    // The summary line that the test looks for below appears once the folding has been reset.
    folding.reset();
    QStringList lines;
    for (const auto &message : catcher.messages().mid(before))
        lines.append(message.text);
    // At most alikeLines lines are kept verbatim, plus one summary counting the remaining 10000 −
    // alikeLines.
    EXPECT_LE(lines.size(), LogFolding::alikeLines + 1) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.filter(u"[%1 more like it in 0 s]"_s.arg(burst - LogFolding::alikeLines)).isEmpty())
        << lines.join(u'\n').toStdString();
}

TEST_F(EnvironmentFloodTest, BurstOfReportsKeepsTheNewest)
{
    // This is 250 more than the cap, so the first kept id is burst − maxReports, which is 250.
    const int burst = int(EnvSocketState::maxReports) + 250;
    service.environment("POST", u"burst"_s,
                        {{u"event"_s, u"exam_node_report"_s},
                         {u"count"_s, burst},
                         {u"args"_s, QJsonArray{QJsonObject{{u"type"_s, u"tab_switch"_s}}}},
                         {u"numberField"_s, u"id"_s}});
    // Waits for the last id rather than a count, since the count stays at the cap while the burst
    // goes on arriving.
    ASSERT_TRUE(waitUntil([&] {
        const auto &reports = socket->state().report;
        return !reports.isEmpty() && reports.last().id == QString::number(burst - 1);
    }));
    ASSERT_EQ(socket->state().report.size(), EnvSocketState::maxReports);
    EXPECT_EQ(socket->state().report.first().id, QString::number(burst - EnvSocketState::maxReports));
}

TEST_F(EnvironmentFloodTest, OversizedEventsAreDroppedWithoutEchoOrReconnection)
{
    struct Case
    {
        QString event;
        qint64 bytes;
    };
    // 5 × 1024 × 1024 = 5,242,880 bytes. The last case is exactly maxEventBytes, and it is
    // expected to be dropped too.
    constexpr qint64 large = qint64(5) * 1024 * 1024;
    const QList<Case> cases{
        {u"ping"_s, large},
        {u"examWarning"_s, large},
        {u"exam_node_report"_s, large},
        {u"ping"_s, environment::SocketEnvironmentRepositoryImpl::maxEventBytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event.toStdString() + " of " + std::to_string(c.bytes) + " bytes");
        // A fresh catcher per case, so earlier cases' lines cannot satisfy this one's waits.
        MessageCatcher local;
        service.environment("POST", u"emit-large"_s, {{u"event"_s, c.event}, {u"bytes"_s, c.bytes}});
        // One line names the event and its size; the payload is not in it.
        ASSERT_TRUE(waitUntil([&] { return local.contains(u"dropped the event \"%1\""_s.arg(c.event)); }));
        const QStringList lines = local.warnings();
        const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                       [&](const QString &l) { return l.contains(u"dropped the event"_s); });
        ASSERT_NE(line, lines.cend());
        // The drop line has to stay short and quote none of the payload.
        EXPECT_LT(line->size(), 200);
        EXPECT_FALSE(line->contains(u"xxxxxxxx"_s));
        // The connection still answers after each drop, with a mark unique to the case, such as
        // ping5242880.
        EXPECT_TRUE(pingIsAnswered(c.event + QString::number(c.bytes)));
    }

    // Nothing large went back, the first connection never ended, and nothing
    // of the dropped events reached the state.
    for (const QJsonObject &pong : entries(u"event"_s, u"pong"_s))
        EXPECT_FALSE(pong[u"args"_s][0].toObject().contains(u"data"_s));
    EXPECT_EQ(entries(u"connect"_s).size(), 1);
    EXPECT_TRUE(entries(u"disconnect"_s).isEmpty());
    // Four pings are counted, one per pingIsAnswered call; the two oversized pings never counted.
    EXPECT_EQ(socket->state().pingCount, cases.size());
    EXPECT_TRUE(socket->state().warnings.isEmpty());
    EXPECT_TRUE(socket->state().report.isEmpty());
    // Checks every message caught since SetUp, so no log line at all reaches 2000 characters.
    for (const auto &message : catcher.messages())
        EXPECT_LT(message.text.size(), 2000) << "a log line of " << message.text.size() << " characters";
}

// A payload that reads is logged whole (the raw object and the record's
// text form); one that does not read only by its kind, size and error.
TEST_F(EnvironmentFloodTest, ReadablePayloadsAreLoggedWholeUnreadableOnesByKindSizeAndError)
{
    // 13 + 300 = 313 characters, enough to show whether a line holds the note whole.
    const QString note = u"proctor-note-"_s + QString(300, u'n');
    MessageCatcher local;
    service.environment("POST", u"emit"_s,
                        {{u"event"_s, u"examWarning"_s},
                         {u"args"_s, QJsonArray{QJsonObject{{u"actionType"_s, note}, {u"message"_s, note}}}}});
    service.environment("POST", u"emit"_s,
                        {{u"event"_s, u"exam_node_report"_s},
                         {u"args"_s, QJsonArray{QJsonObject{{u"id"_s, u"r1"_s}, {u"details"_s, note}}}}});
    service.environment("POST", u"emit"_s, {{u"event"_s, u"user_status"_s}, {u"args"_s, QJsonArray{note}}});
    ASSERT_TRUE(waitUntil([&] { return socket->state().report.size() == 1; }));
    // The report is awaited in the state and user_status in the log.
    ASSERT_TRUE(waitUntil([&] { return local.contains(u"user_status"_s); }));

    // Putting the note in actionType makes this warning unreadable; its line names the payload's
    // kind.
    EXPECT_TRUE(local.contains(u"Unreadable \"examWarning\" payload (object, "_s));
    QStringList whole;
    for (const auto &message : local.messages()) {
        if (message.text.contains(u"examWarning"_s)) {
            // A reading error may quote a value, cut short.
            EXPECT_FALSE(message.text.contains(note)) << message.text.toStdString();
            EXPECT_LT(message.text.size(), 400) << message.text.toStdString();
        } else if (message.text.contains(note)) {
            // section keeps the text before the note's first occurrence, so each whole line is
            // compared by its prefix.
            whole.append(message.text.section(note, 0, 0));
        }
    }
    const QString report = u"ReportModel(id: r1, examId: null, studentId: null, type: null, details: "_s;
    // The expected lines are the raw report object, its ReportModel text twice (unset fields shown
    // as null), and the user_status string.
    EXPECT_EQ(whole, (QStringList{u"exam_node_report {\"details\":\""_s, u"exam_node_report "_s + report,
                                  u"Exam report received: "_s + report, u"user_status \""_s}))
        << whole.join(u'\n').toStdString();
}
