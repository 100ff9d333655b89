#include "ChangeLog.h"
#include "ListExamRepository.h"
#include "ManualClock.h"
#include "Wait.h"

#include "core/helpers/DateHelper.h"
#include "core/time/ServerClock.h"
#include "features/exam/domain/ExamCatalogueRows.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace exam;
using exam::testing::ChangeLog;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 second = 1000;
constexpr qint64 minute = 60 * second;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;

// The catalogue on a virtual clock that starts at `start` (UTC, the server's
// zone at offset 0 so that server dates read as they are written).
class CatalogueRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DateHelper::setOffsetSource([] { return std::chrono::seconds(0); });
    }
    void TearDown() override { DateHelper::setOffsetSource({}); }

    ExamModel exam(std::optional<qint64> id, std::optional<qint64> startMs, std::optional<qint64> endMs) const
    {
        ExamModel model;
        model.id = id;
        model.title = u"exam %1"_s.arg(id.value_or(-1));
        if (startMs)
            model.startDate = start.addMSecs(*startMs);
        if (endMs)
            model.endDate = start.addMSecs(*endMs);
        return model;
    }

    void load(QList<ExamModel> exams)
    {
        repository.exams = std::move(exams);
        provider.getExams();
    }

    QStringList titles(RecordListModel *model) const
    {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << model->data(model->index(row), model->roleOf("title")).toString();
        return list;
    }

    ExamRow rowAt(RecordListModel *model, int row) const
    {
        return model->data(model->index(row), RecordListModel::RecordRole).value<ExamRow>();
    }

    const QDateTime start = QDateTime(QDate(2024, 10, 16), QTime(9, 0), Qt::UTC);
    exam::testing::ManualClock device{start};
    std::shared_ptr<ServerClock> clock = std::make_shared<ServerClock>(&device);
    exam::testing::ListExamRepository repository;
    ExamProvider provider{[this] { return &repository; }, clock};
};

} // namespace

// The clock fields of a row hold from any reading until the change that
// nextChange() names, for exams in every state: walking from change to change
// never skips one (the fields only move one way, so equal ends mean no change
// in between).
TEST_F(CatalogueRowsTest, ClockFieldsHoldUntilTheirNextChange)
{
    struct Case
    {
        const char *name;
        std::optional<qint64> start;
        std::optional<qint64> end;
        bool attemptEnded;
    };
    const Case cases[] = {
        {"two hours, started", -30 * minute, 90 * minute, false},
        {"upcoming in ninety minutes", 90 * minute, 5 * hour, false},
        {"three days", -hour, 3 * day, false},
        {"ten seconds", 5 * second, 15 * second, false},
        {"half a second", 5 * second, 5 * second + 500, false},
        {"no time at all", 5 * second, 5 * second, false},
        {"attempt ended", -30 * minute, 90 * minute, true},
        {"start only", 20 * minute, std::nullopt, false},
        {"end only", std::nullopt, 20 * minute, false},
        {"no dates", std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExamModel model = exam(7, c.start, c.end);
        if (c.attemptEnded) {
            ExamUserTimeModel attempt;
            attempt.endTime = start;
            model.usersTime = QList<ExamUserTimeModel>{attempt};
        }
        const ExamWindow window = model.window();
        const qint64 from = start.toMSecsSinceEpoch() - 6 * hour;
        const qint64 until = start.toMSecsSinceEpoch() + 4 * day;
        const ExamRow base = ExamRow::of(model, 0, {0, 7}, window, from);
        int steps = 0;
        for (qint64 now = from; now < until; ++steps) {
            ASSERT_LT(steps, 5000) << "no end to the changes";
            const ExamRow row = base.at(window, now);
            const std::optional<qint64> next = ExamRow::nextChange(window, now);
            const qint64 last = next ? *next - 1 : until;
            ASSERT_EQ(base.at(window, last), row) << "a change before the one named, from " << now - from;
            ASSERT_EQ(base.at(window, now + (last - now) / 2), row);
            if (row.isActive && *c.end - *c.start >= second) {
                // The ring is the share ahead, rounded up to a whole degree.
                const qreal share = ExamRow::windowShareAhead(qreal(now), qreal(*window.startMs), qreal(*window.endMs));
                EXPECT_GE(row.ringShare, share);
                EXPECT_LT(row.ringShare - share, 1.0 / 360 + 1e-9);
            }
            if (!next)
                break;
            now = *next;
        }
    }
}

TEST_F(CatalogueRowsTest, ModelsStayConsistentEmptyAndThroughEveryKindOfChange)
{
    ExamCatalogueRows rows(&provider, &device);
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    QAbstractItemModelTester allTester(rows.allRows(), Mode::Fatal);
    QAbstractItemModelTester tabTester(rows.tabRows(), Mode::Fatal);
    QAbstractItemModelTester blankTester(rows.blankRows(), Mode::Fatal);
    EXPECT_EQ(rows.allRows()->rowCount(), 0);
    EXPECT_EQ(rows.tabRows()->rowCount(), 0);
    EXPECT_EQ(rows.blankRows()->rowCount(), 3);

    // Repeated and missing ids: every exam still gets a row of its own.
    load({exam(1, -10 * minute, 20 * minute), exam(std::nullopt, 5 * minute, hour), exam(2, -hour, -minute),
          exam(1, 2 * minute, 40 * minute), exam(std::nullopt, -5 * minute, 5 * minute)});
    EXPECT_EQ(titles(rows.allRows()), (QStringList{u"exam 1"_s, u"exam -1"_s, u"exam 2"_s, u"exam 1"_s, u"exam -1"_s}));
    EXPECT_EQ(titles(rows.tabRows()), (QStringList{u"exam 1"_s, u"exam -1"_s}));
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(rowAt(rows.allRows(), row).examIndex, row);

    provider.changeExamStatusTab(ExamStatusTab::futureExam);
    EXPECT_EQ(titles(rows.tabRows()), (QStringList{u"exam -1"_s, u"exam 1"_s}));
    // Through both starts and the end of the last one.
    device.advance(10 * minute);
    EXPECT_EQ(titles(rows.tabRows()), QStringList());
    provider.changeExamStatusTab(ExamStatusTab::finishedExam);
    EXPECT_EQ(titles(rows.tabRows()), (QStringList{u"exam 2"_s, u"exam -1"_s}));

    // Reordered, one gone, one new.
    load({exam(2, -hour, -minute), exam(3, hour, 2 * hour), exam(1, -10 * minute, 20 * minute),
          exam(std::nullopt, 5 * minute, hour)});
    EXPECT_EQ(titles(rows.allRows()), (QStringList{u"exam 2"_s, u"exam 3"_s, u"exam 1"_s, u"exam -1"_s}));
    device.jump(-hour);
    device.advance(10 * second);
    EXPECT_TRUE(rowAt(rows.allRows(), 2).isUpcoming);
    load({});
    EXPECT_EQ(rows.allRows()->rowCount(), 0);
    EXPECT_EQ(rows.tabRows()->rowCount(), 0);
}

TEST_F(CatalogueRowsTest, ATickIsADataChangeOfThatRowsChangedRolesOnly)
{
    // A two-hour exam under way: its ring drops a degree every 20 seconds.
    load({exam(1, -30 * minute, 90 * minute), exam(2, 10 * minute + 30 * second, 3 * hour),
          exam(3, -3 * hour, -2 * hour)});
    ExamCatalogueRows rows(&provider, &device);
    ChangeLog all(rows.allRows());
    ChangeLog tab(rows.tabRows());
    const qint64 now = start.toMSecsSinceEpoch();
    const ExamWindow first = repository.exams->at(0).window();
    const qint64 ringStep = *ExamRow::nextChange(first, now) - now;
    ASSERT_GT(ringStep, 0);
    ASSERT_LE(ringStep, 20 * second);

    device.advance(ringStep - 1);
    EXPECT_EQ(all.take(), QStringList());
    device.advance(1);
    EXPECT_EQ(all.take(), QStringList{u"change 0-0 [ringShare,record]"_s});
    EXPECT_EQ(tab.take(), QStringList{u"change 0-0 [ringShare,record]"_s});

    // The upcoming exam's whole minutes tick down, its ring with them.
    device.advance(30 * second + 1 - ringStep);
    EXPECT_EQ(all.take(), QStringList{u"change 1-1 [remainingMinutes,ringShare,record]"_s});
    EXPECT_EQ(tab.take(), QStringList());

    // Past its start it joins the active tab; the finished exam never moves,
    // and no row is ever removed, inserted or reset in the whole list.
    device.advance(11 * minute);
    const QStringList changes = all.take();
    EXPECT_EQ(changes.filter(u"change 0-0 [ringShare,record]"_s).size() + changes.filter(u"change 1-1 ["_s).size(),
              changes.size())
        << changes.join(u'\n').toStdString();
    EXPECT_EQ(tab.entries.filter(u"insert"_s), QStringList{u"insert 1-1"_s});
    EXPECT_EQ(tab.entries.filter(u"remove"_s) + tab.entries.filter(u"move"_s) + tab.entries.filter(u"reset"_s),
              QStringList());
    EXPECT_TRUE(rowAt(rows.allRows(), 1).isActive);
}

TEST_F(CatalogueRowsTest, ManyExamsUpdateAtMostOnceASecond)
{
    QList<ExamModel> exams;
    for (qint64 i = 0; i < 300; ++i)
        exams.append(exam(i, -hour - i * 7 * second, hour + i * 13 * second + i * 37));
    load(exams);
    ExamCatalogueRows rows(&provider, &device);
    QList<qint64> updates;
    QObject::connect(rows.allRows(), &RecordListModel::dataChanged, [&] {
        if (updates.isEmpty() || updates.last() != device.monotonicMs())
            updates.append(device.monotonicMs());
    });

    device.advance(60 * second);

    // 300 rings of different lengths each drop a degree every 20 to 30 seconds.
    EXPECT_GE(updates.size(), 50);
    for (int i = 1; i < updates.size(); ++i)
        EXPECT_GE(updates.at(i) - updates.at(i - 1), second);
    // Nothing is left behind: every row reads as it would a second ago or now.
    const qint64 now = clock->now().toMSecsSinceEpoch();
    for (int i = 0; i < exams.size(); ++i) {
        const ExamRow held = rowAt(rows.allRows(), i);
        const ExamWindow window = exams.at(i).window();
        EXPECT_TRUE(held == held.at(window, now) || held == held.at(window, now - second)) << i;
    }
}

TEST_F(CatalogueRowsTest, AClockSetBackReadsEveryRowAgain)
{
    load({exam(1, -minute, hour)});
    ExamCatalogueRows rows(&provider, &device);
    ChangeLog tab(rows.tabRows());
    device.jump(-2 * minute);
    device.advance(20 * second);
    EXPECT_EQ(tab.take(), QStringList{u"remove 0-0"_s});
    EXPECT_TRUE(rowAt(rows.allRows(), 0).isUpcoming);
}

// A long list is read over several turns of the event loop: the rows shown
// before stay until it has been read, and a list that replaces it meanwhile
// is the one shown in the end.
TEST_F(CatalogueRowsTest, ALongListIsShownWhole)
{
    ExamCatalogueRows rows(&provider, &device);
    QAbstractItemModelTester tester(rows.allRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    load({exam(1, -minute, hour)});
    EXPECT_EQ(titles(rows.allRows()), QStringList{u"exam 1"_s});

    const auto many = [&](qint64 first, int count) {
        QList<ExamModel> exams;
        for (qint64 id = first; id < first + count; ++id)
            exams.append(exam(id, -minute, hour + id * second));
        return exams;
    };
    QList<int> counts;
    QObject::connect(rows.allRows(), &QAbstractItemModel::rowsInserted,
                     [&] { counts.append(rows.allRows()->rowCount()); });
    load(many(100, 2500));
    EXPECT_EQ(titles(rows.allRows()), QStringList{u"exam 1"_s});
    load(many(5000, 3500));
    EXPECT_EQ(titles(rows.allRows()), QStringList{u"exam 1"_s});
    ASSERT_TRUE(exam::testing::waitUntil([&] { return rows.allRows()->rowCount() == 3500; }));
    ASSERT_TRUE(exam::testing::drainEvents());
    EXPECT_EQ(counts, QList<int>{3500});
    EXPECT_EQ(rows.allRows()->rowCount(), 3500);
    EXPECT_EQ(rows.tabRows()->rowCount(), 3500);
    for (int row : {0, 1234, 3499}) {
        EXPECT_EQ(rowAt(rows.allRows(), row).examIndex, row);
        EXPECT_EQ(rowAt(rows.allRows(), row).title, u"exam %1"_s.arg(5000 + row));
        EXPECT_TRUE(rowAt(rows.allRows(), row).isActive);
    }
}
