/*
 * Tests the exam provider's state handling against a repository that answers later on the event
 * loop, and the pure tap and layout rules it exposes. Each fixture test builds a provider over a
 * QueuedRepository and a manual device clock wrapped in a server clock. Before a call, a test
 * queues outcomes in the repository's lists; each request takes them in order, so a test must
 * queue one outcome per request it expects to send. await issues a call with a reply callback and
 * runs the event loop until that reply has arrived. The rule tests at the end call static
 * functions and need no fixture.
 */
#include "ManualClock.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "features/exam/domain/ExamProvider.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;

namespace {

// Sets only the id and, when the title is non-empty, the title, so tests can build the same record
// twice and compare them.
ExamModel examWith(qint64 id, const QString &title = {})
{
    ExamModel exam;
    exam.id = id;
    if (!title.isEmpty())
        exam.title = title;
    return exam;
}

// Answers from queued outcomes, later, on the event loop, as a network
// repository would; records what was asked.
class QueuedRepository : public ExamRepository
{
public:
    // Each call takes the front outcome of its list, so the order of queued outcomes is the order
    // of replies.
    QList<Result<QList<ExamModel>>> lists;
    QList<Result<ExamModel>> starts;
    // Holds every id passed to startExam, which lets a test prove that no request was sent.
    QList<qint64> started;
    int listCalls = 0;

    void getExams(Reply<QList<ExamModel>> reply) override
    {
        ++listCalls;
        auto result = lists.takeFirst();
        // A queued invocation runs only once control returns to the event loop, so the provider's
        // state between request and reply, such as LOADING, can be observed.
        QMetaObject::invokeMethod(
            this, [reply, result] { reply(result); }, Qt::QueuedConnection);
    }
    void startExam(qint64 examId, Reply<ExamModel> reply) override
    {
        started.append(examId);
        auto result = starts.takeFirst();
        QMetaObject::invokeMethod(
            this, [reply, result] { reply(result); }, Qt::QueuedConnection);
    }
};

class ExamProviderTest : public ::testing::Test
{
protected:
    QueuedRepository repository;
    exam::testing::ManualClock device;
    ExamProvider provider{[this] { return &repository; }, std::make_shared<ServerClock>(&device)};

    // The callback stores the result, and waitUntil spins the event loop until it is set, whether
    // the reply came during the call or was posted for later.
    template<typename T>
    Result<T> await(std::function<void(ExamRepository::Reply<T>)> call)
    {
        std::optional<Result<T>> out;
        call([&](const Result<T> &r) { out = r; });
        EXPECT_TRUE(exam::testing::waitUntil([&] { return out.has_value(); }));
        return *out;
    }
};

} // namespace

TEST_F(ExamProviderTest, StartsInitOnTheActiveTab)
{
    // A fresh provider equals a default ExamState, whose tab is activeExam; the tab's text is the
    // enum's qualified name.
    EXPECT_EQ(provider.state(), ExamState{});
    EXPECT_EQ(provider.state().examStutusTab, ExamStatusTab::activeExam);
    EXPECT_EQ(examStatusTabText(ExamStatusTab::futureExam), QStringLiteral("ExamStatusTab.futureExam"));
}

TEST_F(ExamProviderTest, AFailedLoadKeepsTheListAndTheNextSuccessClearsTheError)
{
    const QList<ExamModel> list{examWith(3), examWith(1), examWith(2)};
    // Three outcomes for three loads: a list, a failure, then an empty list.
    repository.lists = {success(list), failure<QList<ExamModel>>("Connection refused"), success(QList<ExamModel>{})};
    await<QList<ExamModel>>([&](auto r) { provider.getExams(r); });
    EXPECT_EQ(provider.state().exams, list);
    provider.selectExam(list[1]);

    // The reply is still queued here, so status stays LOADING, and a tab change made meanwhile
    // does not alter it.
    provider.getExams();
    EXPECT_EQ(provider.state().status, ResponseStatus::LOADING);
    provider.changeExamStatusTab(ExamStatusTab::finishedExam);
    EXPECT_EQ(provider.state().status, ResponseStatus::LOADING);
    ASSERT_TRUE(exam::testing::waitUntil([&] { return provider.state().status == ResponseStatus::ERROR; }));
    EXPECT_EQ(provider.state().error, QStringLiteral("Connection refused"));
    EXPECT_EQ(provider.state().exams, list);
    EXPECT_EQ(provider.state().selectedExam, list[1]);
    EXPECT_EQ(provider.state().examStutusTab, ExamStatusTab::finishedExam);

    // The third outcome is an empty success: it replaces the exams and clears the error but leaves
    // the selection alone.
    const auto result = await<QList<ExamModel>>([&](auto r) { provider.getExams(r); });
    EXPECT_TRUE(result.isRight());
    EXPECT_EQ(provider.state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(provider.state().error, std::nullopt);
    EXPECT_EQ(provider.state().exams, QList<ExamModel>{});
    EXPECT_EQ(provider.state().selectedExam, list[1]);
}

TEST_F(ExamProviderTest, StartWithoutASelectionFailsWithoutARequest)
{
    // The same fixed text whatever the interface's language.
    for (const QString &locale : {QStringLiteral("fa_IR"), QStringLiteral("en_US")}) {
        // The error text is compared with the same literal under both locales, and no start
        // outcome is queued, so any request would fail the test.
        ASSERT_TRUE(Translator::instance().setLocale(locale));
        const auto noSelection = await<ExamModel>([&](auto r) { provider.startExam(r); });
        EXPECT_EQ(noSelection.left(), QStringLiteral("No exam selected to start.")) << locale.toStdString();
        EXPECT_EQ(provider.state().status, ResponseStatus::ERROR);
        EXPECT_EQ(provider.state().error, QStringLiteral("No exam selected to start."));
    }

    // A selection without an id is treated like no selection: an error, and nothing recorded in
    // started.
    provider.selectExam(ExamModel{}); // selected, but without an id
    EXPECT_TRUE(await<ExamModel>([&](auto r) { provider.startExam(r); }).isLeft());
    EXPECT_TRUE(repository.started.isEmpty());
}

TEST_F(ExamProviderTest, StartReplacesTheSelectionAndKeepsAnEarlierError)
{
    // The first start is refused and the second returns the exam titled "started"; both use id 5.
    repository.starts = {failure<ExamModel>("Exam is not active"), success(examWith(5, "started"))};
    provider.selectExam(examWith(5));
    const auto failed = await<ExamModel>([&](auto r) { provider.startExam(r); });
    EXPECT_EQ(failed.left(), QStringLiteral("Exam is not active"));
    EXPECT_EQ(provider.state().status, ResponseStatus::ERROR);
    EXPECT_EQ(provider.state().selectedExam, examWith(5));

    const auto started = await<ExamModel>([&](auto r) { provider.startExam(r); });
    EXPECT_EQ(started.right(), examWith(5, "started"));
    EXPECT_EQ(provider.state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(provider.state().selectedExam, examWith(5, "started"));
    // A successful start sets status and replaces the selection but leaves the earlier error text
    // in state.
    EXPECT_EQ(provider.state().error, QStringLiteral("Exam is not active"));
    EXPECT_EQ(repository.started, (QList<qint64>{5, 5}));
}

TEST_F(ExamProviderTest, ATapOnARowOfAReplacedListDoesNothing)
{
    // The first list repeats id 3 and has an exam with no id, so keys must tell the two exams with
    // id 3 apart; keyAt agrees with keysOf at every index.
    const QList<ExamModel> first{examWith(3, "a"), examWith(1, "b"), examWith(3, "c"), ExamModel{}};
    const QList<ExamModel> second{examWith(1, "b"), examWith(3, "a")};
    repository.lists = {success(first), success(second)};
    await<QList<ExamModel>>([&](auto r) { provider.getExams(r); });
    const QList<ExamRowKey> keys = ExamRow::keysOf(first);
    auto rowAt = [&keys](int index) {
        ExamRow row;
        row.examIndex = index;
        row.key = keys.at(index);
        return row;
    };
    for (int index = 0; index < first.size(); ++index)
        EXPECT_EQ(ExamRow::keyAt(first, index), keys.at(index)) << index;

    // The row at index 2 is the second exam with id 3, and the tap selects exactly that record,
    // not the first one with the same id.
    EXPECT_EQ(provider.tap(rowAt(2), true, false), QStringLiteral("detail"));
    EXPECT_EQ(provider.state().selectedExam, first[2]);

    await<QList<ExamModel>>([&](auto r) { provider.getExams(r); });
    // Index 1 now holds exam 3, index 2 nothing: neither old row acts.
    EXPECT_EQ(provider.tap(rowAt(1), true, false), QString());
    EXPECT_EQ(provider.tap(rowAt(2), true, false), QString());
    // Neither stale tap changed the selection; it still holds the record picked before the reload.
    EXPECT_EQ(provider.state().selectedExam, first[2]);
}

TEST(ExamCatalogueRules, TapDecisionPerLayoutRoleAndStatus)
{
    using T = ExamProvider::TapAction;
    using D = ExamProvider::TapDecision;
    const auto active = ExamStatusTab::activeExam;
    const auto future = ExamStatusTab::futureExam;
    struct Case
    {
        const char *name;
        bool wide, hasId, isActive, examinee;
        ExamStatusTab tab;
        D expected;
    };
    // With an id, active rows for an examinee commit whatever the tab, and upcoming ones open a
    // sheet with a false flag. Other roles see detail, except on the future tab, where the action
    // is None. Narrow upcoming rows for other roles also get a sheet. A row with no id gets false
    // and None even when active.
    const Case cases[] = {
        {"wide, examinee, active", true, true, true, true, active, {true, T::Commitment}},
        {"wide, examinee, upcoming", true, true, false, true, future, {false, T::Sheet}},
        {"wide, other role, active", true, true, true, false, active, {true, T::Detail}},
        {"wide, other role on the future tab", true, true, false, false, future, {true, T::None}},
        {"wide, other role, finished", true, true, false, false, ExamStatusTab::finishedExam, {true, T::Detail}},
        {"narrow, examinee, active", false, true, true, true, future, {true, T::Commitment}},
        {"narrow, examinee, upcoming", false, true, false, true, active, {false, T::Sheet}},
        {"narrow, other role, upcoming", false, true, false, false, future, {false, T::Sheet}},
        {"narrow, other role, active", false, true, true, false, active, {true, T::Detail}},
        {"narrow, other role, active, future tab", false, true, true, false, future, {true, T::None}},
        {"narrow, no id", false, false, true, true, active, {false, T::None}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExamProvider::decideTap(c.wide, c.hasId, c.isActive, c.examinee, c.tab), c.expected);
    }
}

TEST(ExamCatalogueRules, LayoutArithmeticIsGuarded)
{
    // Widths of 1000, 1050 and 349 give 2, 3 and 1 columns, and a zero width still gives one
    // column.
    EXPECT_EQ(ExamProvider::gridColumns(1000), 2);
    EXPECT_EQ(ExamProvider::gridColumns(1050), 3);
    EXPECT_EQ(ExamProvider::gridColumns(349), 1);
    EXPECT_EQ(ExamProvider::gridColumns(0), 1);
    // windowShareAhead(now, start, end) is the part of the window still ahead: 5000 in 0..10000
    // gives 0.5. Before the start it is capped at 1.0, and an empty window gives 0.0.
    EXPECT_DOUBLE_EQ(ExamRow::windowShareAhead(5000, 0, 10000), 0.5);
    EXPECT_DOUBLE_EQ(ExamRow::windowShareAhead(5000, 10000, 10000), 0.0);
    EXPECT_DOUBLE_EQ(ExamRow::windowShareAhead(-5000, 0, 10000), 1.0);
    // upcomingRing scales minutes against 288, so 90 gives 90/288; 300 is capped at 1.0, and an
    // absent or negative count gives 0.
    EXPECT_DOUBLE_EQ(ExamRow::upcomingRing(90), 90.0 / 288.0);
    EXPECT_DOUBLE_EQ(ExamRow::upcomingRing(300), 1.0);
    EXPECT_DOUBLE_EQ(ExamRow::upcomingRing(std::nullopt), 0.0);
    EXPECT_DOUBLE_EQ(ExamRow::upcomingRing(-4), 0.0);
}
