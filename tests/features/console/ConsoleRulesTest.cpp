/*
 * Unit checks for the console's pure domain rules, with no window or service involved: batch keys,
 * the report and group pages held in the manager state, state equality and text, acknowledgement
 * in groups, the security score, the pre-exam steps, grid columns, alert evidence and face picture
 * rows. Small helpers build reports, groups and a state that holds only a selected examinee and
 * exam id. Each test runs a table of cases through one static or const function and names the
 * failing case in its message.
 */
#include "core/models/FetchItemsEntityExtension.h"
#include "features/console/domain/AdminExamManagerService.h"
#include "features/console/domain/AlertEvidence.h"
#include "features/console/domain/ExamManagerState.h"
#include "features/console/domain/ExamineeGridLayout.h"
#include "features/console/domain/ExamineePane.h"
#include "features/console/domain/PreExamProgress.h"
#include "features/console/domain/SecurityScore.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// An acknowledged flag left empty is told apart from false, which the acknowledgement and pre-exam
// step cases rely on.
ReportModel report(const QString &id, std::optional<bool> acknowledged = std::nullopt)
{
    ReportModel model;
    model.id = id;
    model.acknowledged = acknowledged;
    return model;
}

// The key is passed for the first two fields alike, so a lookup that matches either one finds the
// group.
GroupReportModel group(const QString &key, qint64 count, QList<ReportModel> reports = {})
{
    return GroupReportModel{key, key, count, std::move(reports)};
}

// Leaving out an id leaves the user or exam unset, not set with an empty id; the batch key then
// writes it as "null".
ExamManagerState selected(std::optional<qint64> student, std::optional<qint64> examId)
{
    ExamManagerState state;
    if (student) {
        UserModel user;
        user.id = student;
        state.selectedUser = user;
    }
    if (examId) {
        ExamModel exam;
        exam.id = examId;
        state.selectedExam = exam;
    }
    return state;
}

} // namespace

// Keys are student, exam and list status joined by dashes, and an extra part is added only when
// one is given.
TEST(ConsoleRulesTest, BatchKeys)
{
    const ExamManagerState state = selected(17, 5);
    // The alert severities come out as "CRITICAL,HIGH,MEDIUM", a comma-joined list in the order
    // given.
    const QString alerts = ExamManagerState::severityExtra(AdminExamManagerService::alertSeverities());
    struct Case
    {
        std::optional<QString> extra;
        std::optional<qint64> student;
        QString key;
    };
    const QList<Case> cases{
        {std::nullopt, std::nullopt, u"17-5-NORMAL"_s},
        {alerts, std::nullopt, u"17-5-NORMAL-CRITICAL,HIGH,MEDIUM"_s},
        {ExamManagerState::severityExtra({ReportSeverity::HIGH, ReportSeverity::LOW}), std::nullopt,
         u"17-5-NORMAL-HIGH,LOW"_s},
        {ExamManagerState::byType, std::nullopt, u"17-5-NORMAL-type"_s},
        {ExamManagerState::bySeverity, 9, u"9-5-NORMAL-severity"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(state.batchKey(c.extra, c.student), c.key) << c.key.toStdString();
    // A default state has neither a user nor an exam, so both places read "null".
    EXPECT_EQ(ExamManagerState().batchKey(ExamManagerState::byType), u"null-null-NORMAL-type"_s);
    // A student passed in takes the place of the selected user, here 3 where none is selected.
    EXPECT_EQ(selected(std::nullopt, 5).batchKey(std::nullopt, 3), u"3-5-NORMAL"_s);
}

// Pages are stored under the batch key they were fetched with, so the unfiltered, filtered and
// other-student batches never mix.
TEST(ConsoleRulesTest, LookupsReadTheSelectedExamineesBatches)
{
    ExamManagerState state = selected(17, 5);
    const QString alerts = ExamManagerState::severityExtra(AdminExamManagerService::alertSeverities());
    // Page 1 of 2 for student 17; page 2 is added after the other student's page, and the lookup
    // still joins a then b.
    FetchItemsEntityExtension::addReportPage(state.userReports, 1, state.batchKey(alerts), {report(u"a"_s)}, 2);
    FetchItemsEntityExtension::addReportPage(state.userReports, 1, state.batchKey(alerts, 9), {report(u"x"_s)}, 1);
    FetchItemsEntityExtension::addReportPage(state.userReports, 2, state.batchKey(alerts), {report(u"b"_s)}, 2);
    FetchItemsEntityExtension::addReportPage(state.groupReports, 1, state.batchKey(ExamManagerState::byType),
                                             {group(u"tab_switch"_s, 2)}, 1);

    EXPECT_EQ(state.reportfetch(alerts), (QList<ReportModel>{report(u"a"_s), report(u"b"_s)}));
    EXPECT_EQ(state.reportfetch(alerts, 9), QList<ReportModel>{report(u"x"_s)});
    // The page held is the highest one added, 2, which equals the total, so no more pages are
    // left.
    EXPECT_EQ(state.reportpage(alerts), 2);
    EXPECT_FALSE(state.hasMore(alerts));
    EXPECT_TRUE(state.hasMore()); // nothing held for the unfiltered batch
    EXPECT_EQ(state.groupfetch(ExamManagerState::byType).size(), 1);
    EXPECT_EQ(state.groupPage(ExamManagerState::byType), 1);
    // A batch with nothing held reads as page 0.
    EXPECT_EQ(state.groupPage(ExamManagerState::bySeverity), 0);
}

// Equality and hashing go by value: a state set back to INIT after LOADING equals the one it came
// from.
TEST(ConsoleRulesTest, StateValueTextAndHash)
{
    const ExamManagerState a = selected(17, 5);
    ExamManagerState b = a.copyWith({.status = ResponseStatus::LOADING});
    EXPECT_NE(a, b);
    b = b.copyWith({.status = ResponseStatus::INIT});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Passing an empty optional clears the user, so copyWith tells an explicit empty value apart
    // from a field left out.
    EXPECT_EQ(a.copyWith({.selectedUser = std::optional<UserModel>()}).selectedUser, std::nullopt);
    EXPECT_EQ(a.copyWith({.error = u"e"_s}).error, u"e"_s);

    // The text lists the fields in order, with enums written as Type.VALUE and an empty error as
    // null.
    const QString text = a.toString();
    EXPECT_TRUE(text.startsWith(u"ExamManagerState(userReports: [], groupReports: [], selectedUser: "_s))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(u", status: ResponseStatus.INIT, listStatus: ReportListStatus.NORMAL, error: null)"_s))
        << text.toStdString();
}

// The acknowledged report takes the place of the report with the same id inside every group that
// holds it.
TEST(ConsoleRulesTest, AcknowledgementReplacesTheReportAndLowersItsGroupsCounts)
{
    const ReportModel acknowledged = report(u"r"_s, true);
    struct Case
    {
        GroupReportModel group;
        qint64 count;
        bool replaced;
    };
    // The expected counts are as follows: "three" drops from 3 to 2 and "one" stays at 1, while
    // groups without the report keep their count.
    const QList<Case> cases{
        {group(u"one"_s, 1, {report(u"r"_s)}), 1, true},
        {group(u"three"_s, 3, {report(u"q"_s), report(u"r"_s)}), 2, true},
        {group(u"other"_s, 2, {report(u"q"_s)}), 2, false},
        {group(u"empty"_s, 0, {}), 0, false},
    };
    QList<GroupReportModel> groups;
    for (const Case &c : cases)
        groups.append(c.group);
    // One page is given; its page number, total and batch id must come through unchanged.
    const QList<FetchItemsEntity<GroupReportModel>> pages{{groups, 3, 7, u"17-5-NORMAL-type"_s}};

    const auto result = AdminExamManagerService::acknowledgedInGroups(pages, acknowledged);
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.first().page, 3);
    EXPECT_EQ(result.first().total, 7);
    EXPECT_EQ(result.first().batchId, u"17-5-NORMAL-type"_s);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const GroupReportModel &rebuilt = result.first().items.at(i);
        EXPECT_EQ(rebuilt.count, cases.at(i).count) << rebuilt.key.toStdString();
        EXPECT_EQ(rebuilt.key, cases.at(i).group.key);
        const bool holdsAcknowledged = std::any_of(rebuilt.reports.cbegin(), rebuilt.reports.cend(),
                                                   [](const ReportModel &r) { return r.acknowledged == true; });
        EXPECT_EQ(holdsAcknowledged, cases.at(i).replaced) << rebuilt.key.toStdString();
    }
}

// The cases fit 15 points off for each high and 6 for each medium, with keys read in any case and
// the score held between 0 and 100. For example, 2 high and 3 medium lose 48, giving 52. Critical
// and low cost nothing.
TEST(ConsoleRulesTest, SecurityScore)
{
    struct Case
    {
        QList<GroupReportModel> groups;
        int score;
    };
    // A negative count never raises the score above 100.
    const QList<Case> cases{
        {{}, 100},
        {{group(u"HIGH"_s, 2), group(u"MEDIUM"_s, 3)}, 52},
        {{group(u"high"_s, 7)}, 0},
        {{group(u"critical"_s, 9), group(u"low"_s, 4)}, 100},
        {{group(u"High"_s, 1), group(u"high"_s, 1)}, 70},
        {{group(u"high"_s, 0), group(u"medium"_s, -2)}, 100},
        {{group(u"medium"_s, 17)}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SecurityScore::fromSeverityGroups(c.groups), c.score) << c.score;
}

// Each step has three flags: ticked, failed and whether its connector to the next step is lit.
TEST(ConsoleRulesTest, PreExamProgressSteps)
{
    using Step = PreExamProgress::Step;
    const Step off{};
    // A ticked step whose connector is lit means the next stage was reached.
    const Step lit{true, false, true};
    const Step failed{false, true, false};
    struct Case
    {
        const char *name;
        QList<GroupReportModel> groups;
        std::array<Step, 5> steps;
    };
    // A group counts only when its count is above 0, and keys are read in any case.
    const QList<Case> cases{
        {"nothing yet", {}, {off, off, off, off, off}},
        {"entered, in any case",
         {group(u"exam_entered"_s, 1), group(u"EXAM_ENTERED"_s, 1)},
         {Step{true, false, false}, off, off, off, off}},
        {"room check started",
         {group(u"exam_entered"_s, 1), group(u"room_verification_started"_s, 2)},
         {lit, off, off, off, off}},
        {"a group with count 0 is absent", {group(u"exam_started"_s, 0)}, {off, off, off, off, off}},
        {"room failed, not acknowledged",
         {group(u"room_verification_failed"_s, 1, {report(u"a"_s, false)})},
         {off, failed, off, off, off}},
        {"room failed, one report acknowledged",
         {group(u"room_verification_failed"_s, 2, {report(u"a"_s, false), report(u"b"_s, true)})},
         {off, lit, off, off, off}},
        {"face failed, then succeeded",
         {group(u"face_verification_failed"_s, 1), group(u"face_verification_success"_s, 1)},
         {off, off, lit, off, off}},
        {"face failed", {group(u"face_verification_failed"_s, 1)}, {off, off, failed, off, off}},
        {"every step",
         {group(u"exam_entered"_s, 1), group(u"room_verification_started"_s, 1),
          group(u"room_verification_passed"_s, 1), group(u"face_verification_success"_s, 1),
          group(u"exam_started"_s, 1), group(u"exam_completed"_s, 1)},
         {lit, lit, lit, lit, Step{true, false, false}}},
    };
    for (const Case &c : cases) {
        const PreExamProgress progress = PreExamProgress::fromTypeGroups(c.groups);
        for (int i = 0; i < PreExamProgress::stepCount; ++i) {
            const Step &step = progress.steps.at(i);
            const Step &expected = c.steps.at(i);
            EXPECT_EQ(step.ticked, expected.ticked) << c.name << ", step " << i;
            EXPECT_EQ(step.failed, expected.failed) << c.name << ", step " << i;
            EXPECT_EQ(step.connectorLit, expected.connectorLit) << c.name << ", step " << i;
        }
    }
}

// In the cases shown, a width under 700 without the pane gives one column; with the pane open, 560
// is enough for two.
TEST(ConsoleRulesTest, GridColumns)
{
    struct Case
    {
        qreal width;
        bool pane;
        int columns;
    };
    // Width 0 still gives one column, so the card width divides without a zero column count.
    const QList<Case> cases{
        {1400, false, 4}, {1400, true, 5}, {699, false, 1}, {700, false, 2},
        {560, true, 2},   {559, true, 1},  {200, false, 1}, {0, true, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExamineeGridLayout::columns(c.width, c.pane), c.columns) << c.width << (c.pane ? " with pane" : "");
        // Cards share the width evenly, for example 1400 with the pane gives 5 columns of 280.
        EXPECT_DOUBLE_EQ(ExamineeGridLayout::cardWidth(c.width, c.pane), c.width / c.columns);
    }
}

// Evidence may hold either picture results or a video list, and anything else reads as empty.
TEST(ConsoleRulesTest, AlertEvidence)
{
    struct Case
    {
        const char *evidence;
        QStringList pictures;
        QStringList videos;
        bool videoList;
    };
    const QList<Case> cases = {
        {"{}", {}, {}, false},
        // Distinct picture ids in first-seen order; numbers read as text.
        {R"({"results":[{"embeddingId":10},{"embeddingId":"20"},{"embeddingId":10}]})", {u"10"_s, u"20"_s}, {}, false},
        // A result without an id still gets a cell (one, as a distinct value).
        {R"({"results":[{"score":1},{"embeddingId":5},{}]})", {QString(), u"5"_s}, {}, false},
        // Other shapes count as none.
        {R"({"results":{"embeddingId":1},"videoId":"7001"})", {}, {}, false},
        // Every video element, an absent one as empty.
        {R"({"videoId":[7001,"7002",null]})", {}, {u"7001"_s, u"7002"_s, QString()}, true},
        {R"({"videoId":[]})", {}, {}, true},
    };
    for (const Case &c : cases) {
        const QJsonObject evidence = QJsonDocument::fromJson(c.evidence).object();
        const AlertEvidence shown = AlertEvidence::from(evidence);
        EXPECT_EQ(shown.pictureIds, c.pictures) << c.evidence;
        EXPECT_EQ(shown.videoIds, c.videos) << c.evidence;
        EXPECT_EQ(shown.hasVideoList, c.videoList) << c.evidence;
    }
    // Evidence that is absent gives the same value as a default-constructed one.
    EXPECT_EQ(AlertEvidence::from(std::nullopt), AlertEvidence());
}

// Rows list every record's image first and then every record's crop, so a record without a crop
// still takes a place in the second half.
TEST(ConsoleRulesTest, FacePicturesListEveryImageThenEveryCrop)
{
    const auto attachment = [](qint64 id, std::optional<QString> hash = std::nullopt) {
        AttachmentModel picture;
        picture.id = id;
        picture.blurhash = std::move(hash);
        return picture;
    };
    FaceEmbeddingModel first;
    first.image = attachment(10, u"LEHV6nWB2yk8pyo0adR*.7kCMdnj"_s);
    first.cropImage = attachment(11);
    FaceEmbeddingModel second;
    second.image = attachment(20);
    // The first image has its own hash; the second has none.
    const QList<FacePictureRow> rows = ExamineePane::facePictures({first, second});
    QStringList ids;
    for (const FacePictureRow &row : rows)
        ids.append(row.attachmentId);
    // A record without a crop gives a cell with the placeholder only.
    EXPECT_EQ(ids, (QStringList{u"10"_s, u"20"_s, u"11"_s, QString()}));
    EXPECT_EQ(rows.at(0).blurHash, u"LEHV6nWB2yk8pyo0adR*.7kCMdnj"_s);
    // The second image was given no hash, so the expected value here comes from the pane, not from
    // the attachment.
    EXPECT_EQ(rows.at(1).blurHash, u"LKO2?U%2Tw=w]~RBVZRi};RPxuwH"_s);
}
