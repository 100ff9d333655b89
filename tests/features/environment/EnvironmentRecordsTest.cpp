/*
 * Checks the environment feature's data types against exact JSON: the ReportHelper report
 * builders, the report, key, stream-credential, warning, media and grouped-report models, and the
 * bodies sent to proctors. Each reader returns an Either with the parsed value on the right and an
 * error text on the left. The tests compare toJson output byte for byte, so key order and which
 * keys are dropped are part of what is checked. Report tests need the translator on the fa_IR
 * locale, which the fixture sets before each test and restores after it.
 */
#include "core/localization/Translator.h"
#include "features/environment/data/GenKeysResponseModel.h"
#include "features/environment/data/GroupReportModel.h"
#include "features/environment/data/RequestMediaDto.h"
#include "features/environment/data/RequestMediaModel.h"
#include "features/environment/data/SendExpulsionWarningDto.h"
#include "features/environment/data/SendExpulsionWarningResponseModel.h"
#include "features/environment/data/StreamExamResponse.h"
#include "features/environment/domain/ReportHelper.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// Text that is not a JSON object gives an empty object, so a malformed literal here would reach
// the reader as {} rather than as a parse error.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

class ReportHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // initialise must come before setLocale; the assertion stops the test if the fa_IR locale
        // cannot be set, since every expected details text depends on it.
        Translator::instance().initialise();
        ASSERT_TRUE(Translator::instance().setLocale(u"fa_IR"_s));
    }
    // The translator is one shared instance and DetailsFollowTheLanguageExceptTheVoiceReport
    // switches it to en_US, so it is put back here or later tests would read English details.
    void TearDown() override { Translator::instance().setLocale(u"fa_IR"_s); }
};

} // namespace

TEST_F(ReportHelperTest, ReportsAreWrittenWithTheirKeysInOrder)
{
    const QString entered = Translator::instance().t(u"report_student_entered_exam"_s);
    // If the lookup only gave back its key, the comparison below could not prove that the
    // translated text is the one written into details.
    ASSERT_NE(entered, u"report_student_entered_exam"_s);
    CreateDeviceReportDto report = ReportHelper::createExamEnteredReport();
    // Without an examId the key is left out entirely and details comes first; with no metadata
    // given, metadata still holds studentId as null.
    EXPECT_EQ(report.toJson().toJson(),
              R"({"details":")" + entered.toUtf8()
                  + R"(","severity":"low","type":"exam_entered","metadata":{"studentId":null}})");
    // Once set, examId is written as the first key, ahead of details.
    report.examId = 12;
    EXPECT_EQ(report.toJson().toJson(),
              R"({"examId":12,"details":")" + entered.toUtf8()
                  + R"(","severity":"low","type":"exam_entered","metadata":{"studentId":null}})");

    // Each case keeps only the end of the JSON, because the translated details text in the middle
    // differs from report to report.
    struct Case
    {
        CreateDeviceReportDto dto;
        QByteArray tail;
    };
    // Started and voice reports have no metadata key at all, while paused, resumed and completed
    // reports always carry studentId. Metadata given as score, studentId, total comes out with
    // studentId first and then score and total.
    const QList<Case> cases{
        {ReportHelper::createExamStartedReport(), R"("severity":"low","type":"exam_started"})"},
        {ReportHelper::createExamPausedReport(),
         R"("severity":"high","type":"exam_paused","metadata":{"studentId":null}})"},
        {ReportHelper::createExamResumedReport(),
         R"("severity":"medium","type":"exam_resumed","metadata":{"studentId":null}})"},
        {ReportHelper::createVoiceDetection(), R"("severity":"high","type":"room_too_noisy"})"},
        {ReportHelper::createExamCompletedReport(),
         R"("severity":"low","type":"exam_completed","metadata":{"studentId":null}})"},
        {ReportHelper::createExamCompletedReport({{u"score"_s, 18}, {u"studentId"_s, 7}, {u"total"_s, 20}}),
         R"("severity":"low","type":"exam_completed","metadata":{"studentId":7,"score":18,"total":20}})"},
    };
    for (const Case &c : cases) {
        const QByteArray json = c.dto.toJson().toJson();
        EXPECT_TRUE(json.startsWith(R"({"details":")")) << json.toStdString();
        EXPECT_TRUE(json.endsWith(c.tail)) << json.toStdString();
        // No builder sets examId; it stays absent until a caller assigns it.
        EXPECT_FALSE(json.contains("examId"));
    }
}

TEST_F(ReportHelperTest, DetailsFollowTheLanguageExceptTheVoiceReport)
{
    // Both texts are read while the fixture's fa_IR locale is active.
    const QString persian = ReportHelper::createExamStartedReport().details;
    const QString voice = ReportHelper::createVoiceDetection().details;
    ASSERT_TRUE(Translator::instance().setLocale(u"en_US"_s));
    EXPECT_EQ(ReportHelper::createExamStartedReport().details, u"The examinee started the exam"_s);
    EXPECT_NE(persian, u"The examinee started the exam"_s);
    // The voice report's details do not follow the locale: the same Persian text comes back under
    // en_US as under fa_IR.
    EXPECT_EQ(ReportHelper::createVoiceDetection().details, voice);
    EXPECT_EQ(voice, u"آزمون دهنده در حال صحبت است"_s);
}

TEST(ReportModelTest, ReadsAndWritesBackWithoutIdAndEmptyFields)
{
    // examId 5.7 must read as 5 (the fraction is dropped), details null as an empty optional, and
    // metadata keys come back sorted with a before b.
    auto read = ReportModel::fromJson(parse(R"({"id":"r1","examId":5.7,"type":"tab_switch","severity":"high",
        "source":"manual","details":null,"metadata":{"b":1,"a":null},"createdAt":"2026-01-02T03:04:05.000Z",
        "student":{"id":9,"firstName":"x"}})"));
    ASSERT_TRUE(read.isRight()) << read.left().toStdString();
    const ReportModel report = read.right();
    EXPECT_EQ(report.examId, 5);
    EXPECT_EQ(report.type, ReportType::TAB_SWITCH);
    EXPECT_FALSE(report.details.has_value());
    const QByteArray json = report.toJson().toJson();
    EXPECT_TRUE(json.startsWith(
        R"({"examId":5,"type":"tab_switch","severity":"high","source":"manual","metadata":{"a":null,"b":1},"createdAt":"2026-01-02T03:04:05.000Z","student":{)"))
        << json.toStdString();
    // id is read and shown by toString but left out of toJson.
    EXPECT_FALSE(json.contains("\"id\":\"r1\""));
    EXPECT_TRUE(report.toString().startsWith(u"ReportModel(id: r1, examId: 5"_s)) << report.toString().toStdString();

    // The written form (whole examId, no details, createdAt without milliseconds) must read back
    // equal, so createdAt is compared as a time, not as text.
    auto again = ReportModel::fromJson(parse(R"({"id":"r1","examId":5,"type":"tab_switch","severity":"high",
        "source":"manual","metadata":{"a":null,"b":1},"createdAt":"2026-01-02T03:04:05Z","student":{"id":9,"firstName":"x"}})"));
    ASSERT_TRUE(again.isRight());
    EXPECT_EQ(again.right(), report);
}

TEST(ReportModelTest, UnknownTextsAndWrongKinds)
{
    // An unknown type text falls back to OTHER instead of failing, unlike the cases below.
    auto other = ReportModel::fromJson(parse(R"({"type":"something_new"})"));
    ASSERT_TRUE(other.isRight());
    EXPECT_EQ(other.right().type, ReportType::OTHER);

    // An unknown severity or source, a numeric createdAt, a list as metadata and a string evidence
    // each make the whole read fail.
    const QList<const char *> failing{R"({"severity":"urgent"})", R"({"source":"phone"})", R"({"createdAt":5})",
                                      R"({"metadata":[1]})", R"({"evidence":"x"})"};
    for (const char *json : failing)
        EXPECT_TRUE(ReportModel::fromJson(parse(json)).isLeft()) << json;
    // The failure text names the rejected value and lists the accepted severities in the order
    // low, medium, high, critical.
    auto severity = ReportModel::fromJson(parse(R"({"severity":"urgent"})"));
    EXPECT_TRUE(severity.left().contains(u"urgent"_s));
    EXPECT_TRUE(severity.left().contains(u"low, medium, high, critical"_s));
}

TEST(GenKeyModelTest, KeysReadWriteAndHideTheSecret)
{
    // faceKey null gives an empty optional, and trialCount 2.9 is truncated to 2.
    auto keys = GenKeysResponseModel::fromJson(parse(R"({"faceKey":null,"roomKey":{"key":"secret-1","examId":3,
        "type":"room","status":"failure","trialCount":2.9,"expiredAt":"2026-01-01T10:00:00.000Z"}})"));
    ASSERT_TRUE(keys.isRight()) << keys.left().toStdString();
    EXPECT_FALSE(keys.right().faceKey.has_value());
    ASSERT_TRUE(keys.right().roomKey.has_value());
    EXPECT_EQ(keys.right().roomKey->trialCount, 2);
    // The key writes every field in a fixed order, with null for those the input did not give.
    EXPECT_EQ(
        keys.right().roomKey->toJson().toJson(),
        R"({"key":"secret-1","examId":3,"taskId":null,"type":"room","status":"failure","suggestions":null,"trialCount":2,"createdAt":null,"expiredAt":"2026-01-01T10:00:00.000Z"})");
    // The response leaves the empty faceKey out, so roomKey is its first key.
    EXPECT_EQ(keys.right().toJson().toJson().left(11), R"({"roomKey":)");
    // toString keeps the key value out.
    EXPECT_FALSE(keys.right().toString().contains(u"secret-1"_s));

    // A key status other than success or failure fails the whole response, and type matching is
    // case-sensitive, so Face is rejected.
    EXPECT_TRUE(GenKeysResponseModel::fromJson(parse(R"({"faceKey":{"status":"expired"}})")).isLeft());
    EXPECT_TRUE(GenKeyModel::fromJson(parse(R"({"type":"Face"})")).isLeft());
}

TEST(StreamTokenTest, CredentialsReadStrictlyAndHideTheToken)
{
    // expiresAt 12.5 is written back as 12, and the missing publicRoom and unset room fields are
    // written as null.
    auto read = StreamExamResponse::fromJson(
        parse(R"({"privateRoom":{"token":"lk-secret","url":"wss://x","expiresAt":12.5}})"));
    ASSERT_TRUE(read.isRight());
    EXPECT_EQ(
        read.right().toJson().toJson(),
        R"({"publicRoom":null,"privateRoom":{"token":"lk-secret","url":"wss://x","roomName":null,"participantIdentity":null,"expiresAt":12}})");
    EXPECT_FALSE(read.right().toString().contains(u"lk-secret"_s));
    // Reads do not convert kinds: a number for token or a string for expiresAt fails.
    EXPECT_TRUE(StreamTokenExamResponse::fromJson(parse(R"({"token":5})")).isLeft());
    EXPECT_TRUE(StreamTokenExamResponse::fromJson(parse(R"({"expiresAt":"5"})")).isLeft());
}

TEST(WarningModelTest, DefaultsAndKeyOrder)
{
    // duration and metadata are missing from the input; they default to 0 and an empty object and
    // are still written, in the fixed order that ends with status.
    auto read = SendExpulsionWarningResponseModel::fromJson(parse(
        R"({"status":"sent","message":"پیام","actionType":"warning","severity":"high","examId":5,"userId":9,"violationType":"multiple_faces"})"));
    ASSERT_TRUE(read.isRight()) << read.left().toStdString();
    EXPECT_EQ(read.right().duration, 0);
    EXPECT_TRUE(read.right().metadata.isEmpty());
    EXPECT_EQ(
        read.right().toJson().toJson(),
        u"{\"examId\":5,\"userId\":9,\"actionType\":\"warning\",\"violationType\":\"multiple_faces\",\"severity\":\"high\",\"message\":\"پیام\",\"duration\":0,\"metadata\":{},\"status\":\"sent\"}"_s
            .toUtf8());
    // An actionType outside the known values fails, and so does a numeric sentAt.
    EXPECT_TRUE(SendExpulsionWarningResponseModel::fromJson(parse(R"({"actionType":"kick"})")).isLeft());
    EXPECT_TRUE(SendExpulsionWarningResponseModel::fromJson(parse(R"({"sentAt":1})")).isLeft());
}

TEST(ProctorDtoTest, BodiesAreWrittenWithAllKeysInOrder)
{
    // Media request bodies write type, studentId and examId in that order.
    EXPECT_EQ((RequestMediaDto{RequestMediaType::CAMERA_OFF, 9, 5}.toJson().toJson()),
              R"({"type":"camera_off","studentId":9,"examId":5})");
    // The positional values line up with the key order checked below: examId, userId, action,
    // violation, severity, message, reason, evidence, duration, metadata.
    SendExpulsionWarningDto warning{5,
                                    9,
                                    ActionType::EXPULSION,
                                    ViolationType::PROHIBITED_APPLICATION,
                                    SeverityLevel::CRITICAL,
                                    u"خروج"_s,
                                    u"r"_s,
                                    u"e"_s,
                                    0,
                                    QJsonObject{}};
    EXPECT_EQ(
        warning.toJson().toJson(),
        u"{\"examId\":5,\"userId\":9,\"actionType\":\"expulsion\",\"violationType\":\"prohibited_application\",\"severity\":\"critical\",\"message\":\"خروج\",\"reason\":\"r\",\"evidence\":\"e\",\"duration\":0,\"metadata\":{}}"_s
            .toUtf8());
}

TEST(MediaRequestTest, TypeIsRequiredAndExact)
{
    // type must be present, a string, and an exact lower-case name; a capitalised name, null or a
    // missing key all fail.
    const QList<std::pair<const char *, std::optional<RequestMediaType>>> cases{
        {R"({"type":"camera"})", RequestMediaType::CAMERA},
        {R"({"type":"screen_off"})", RequestMediaType::SCREEN_OFF},
        {R"({"type":"Camera"})", std::nullopt},
        {R"({"type":null})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto &[json, expected] : cases) {
        auto read = RequestMediaModel::fromJson(parse(json));
        // Success must match whether a value was expected; the parsed type is compared only when
        // the read succeeded.
        EXPECT_EQ(read.isRight(), expected.has_value()) << json;
        if (expected && read.isRight())
            EXPECT_EQ(read.right().type, *expected);
    }
    EXPECT_EQ(RequestMediaModel{RequestMediaType::MIC_OFF}.toJson().toJson(), R"({"type":"mic_off"})");
}

TEST(GroupReportTest, AllFieldsRequired)
{
    // count 2.0 reads as 2, and each entry in reports is read as a ReportModel, so {"id":"a"}
    // writes back as {} because toJson leaves id out.
    auto read = GroupReportModel::fromJson(
        parse(R"({"key":"high","label":"High","count":2.0,"reports":[{"id":"a"}]})"));
    ASSERT_TRUE(read.isRight());
    EXPECT_EQ(read.right().count, 2);
    EXPECT_EQ(read.right().toJson().toJson(), R"({"key":"high","label":"High","count":2,"reports":[{}]})");
    // A missing key or a missing reports list fails, and so does a nested report that fails its
    // own read.
    for (const char *json : {R"({"label":"x","count":1,"reports":[]})", R"({"key":"x","label":"x","count":1})",
                             R"({"key":"x","label":"x","count":1,"reports":[{"severity":"bad"}]})"})
        EXPECT_TRUE(GroupReportModel::fromJson(parse(json)).isLeft()) << json;
}
