/*
 * Runs EnvironmentRepository against an in-process ExamService and checks what goes over the wire:
 * method, path, query, headers and the exact body bytes, plus how answers and failures come back.
 * Each test builds a fresh TestContainer bound to the service, stores an access token, and gets
 * the repository through a subscription to environmentRepositoryProvider. await drives a
 * callback-style call until its answer arrives. Service scenarios override the answer for a path,
 * and the test clock is advanced by hand so timeouts and retries fire when a test chooses. One
 * test streams a 64 MB file and measures resident memory through /proc.
 */
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/models/BaseModel.h"
#include "features/environment/EnvironmentProviders.h"
#include "features/environment/domain/EnvironmentRepository.h"
#include "features/environment/domain/ReportHelper.h"
#include "shared/http/AuthInterceptor.h"
#include "shared/http/HttpProviders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// A field of /proc/self/status in bytes ("VmRSS": resident now, "VmHWM":
// the resident peak since the last resetResidentPeak()); -1 when unknown.
qint64 statusBytes(const QByteArray &field)
{
    // The kernel gives these fields in kB, so the first number after the colon is multiplied by
    // 1024: "VmRSS:   123456 kB" gives 126418944.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Matching the name plus its colon keeps one field from matching a longer name that starts
        // the same way.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts the resident peak again from the current size; false where the
// kernel does not offer it.
bool resetResidentPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    // Success needs the one-byte write to be accepted, not only the open.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Megabyte `index` of a generated file: no two megabytes alike, so a part
// sent twice, left out or out of order changes the digest.
QByteArray generatedMegabyte(int index)
{
    // Uninitialized skips zero-filling, since the loop overwrites every byte.
    QByteArray chunk(qsizetype{1024} * 1024, Qt::Uninitialized);
    for (qsizetype j = 0; j < chunk.size(); ++j)
        chunk[j] = char((j * 131 + qsizetype{index} * 17 + (j >> 9)) & 0xff);
    return chunk;
}

class EnvironmentRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service must be listening before the container is built against it.
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        // Real tokens for the demo identifier are issued and the access token stored, so
        // repository requests carry an authorization header.
        const QJsonObject tokens = service.issueTokens(ExamService::demoIdentifier);
        env->tokens->write(TokenStore::accessTokenKey, tokens.value(u"accessToken"_s).toString(), {});
        // The subscription keeps the provider watched for the whole test;
        // CreatingTheRepositoryRaisesTheSharedSendTimeOut releases it to let the container drop
        // the providers.
        subscription = env->container.watch(environmentRepositoryProvider);
        repository = subscription.get<EnvironmentRepository>();
    }

    // Runs one repository call to its answer.
    template<typename T, typename Call>
    T await(Call call)
    {
        std::optional<T> answer;
        // The callback copies the result into answer, and waitUntil keeps the event loop turning
        // until it is set.
        call([&answer](const T &result) { answer = result; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return *answer;
    }

    QJsonObject lastRequest() const
    {
        const QJsonArray requests = service.requests();
        // Gives an empty object when the service has seen no request yet.
        return requests.isEmpty() ? QJsonObject() : requests.last().toObject();
    }

    // The raw body of the last request, as the service received it.
    QByteArray lastBody() const
    {
        const QJsonObject entry = lastRequest();
        // The service keeps each body as base64 text, so arbitrary bytes survive its JSON request
        // log.
        return QByteArray::fromBase64(entry.value(u"rawBody"_s).toString().toLatin1());
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ProviderSubscription subscription;
    EnvironmentRepository *repository = nullptr;
};

} // namespace

TEST_F(EnvironmentRepositoryTest, DeviceReportIsSentByteForByte)
{
    // The body sent must equal the DTO's own toJson exactly, and the answer must read back as a
    // paused report for exam 12.
    CreateDeviceReportDto report = ReportHelper::createExamPausedReport();
    report.examId = 12;
    const auto result = await<Result<ReportModel>>([&](auto done) { repository->createUserReport(report, done); });
    ASSERT_TRUE(result.isRight()) << result.left().toStdString();
    EXPECT_EQ(result.right().type, ReportType::EXAM_PAUSED);
    EXPECT_EQ(result.right().examId, 12);
    const QJsonObject entry = lastRequest();
    EXPECT_EQ(entry.value(u"method"_s).toString(), u"POST"_s);
    EXPECT_EQ(entry.value(u"path"_s).toString(), u"/environment/user/reports"_s);
    EXPECT_EQ(ExamService::headerValues(entry, u"content-type"_s), QStringList{u"application/json"_s});
    // The stored access token goes out as an authorization header.
    EXPECT_FALSE(ExamService::headerValues(entry, u"authorization"_s).isEmpty());
    EXPECT_EQ(lastBody(), report.toJson().toJson());
    EXPECT_TRUE(lastBody().startsWith(R"({"examId":12,"details":")"));
}

TEST_F(EnvironmentRepositoryTest, KeysCredentialsAndTheirFailures)
{
    // A roomKey with only key, type and status is enough for a successful read, and the null
    // faceKey stays empty.
    service.environment(
        "POST", u"gen-keys"_s,
        QJsonObject{
            {u"faceKey"_s, QJsonValue::Null},
            {u"roomKey"_s, QJsonObject{{u"key"_s, u"k"_s}, {u"type"_s, u"room"_s}, {u"status"_s, u"success"_s}}}});
    auto keys = await<Result<GenKeysResponseModel>>([&](auto done) { repository->generateExamKeys(7, done); });
    ASSERT_TRUE(keys.isRight()) << keys.left().toStdString();
    EXPECT_FALSE(keys.right().faceKey);
    EXPECT_EQ(keys.right().roomKey->type, GenKeyModelEnum::room);
    // The exam id is appended to the path.
    EXPECT_EQ(lastRequest().value(u"path"_s).toString(), u"/environment/user/gen-keys/7"_s);

    // Log messages are captured from here on, so the failure text can be found in the log as well
    // as in the result.
    exam::testing::MessageCatcher messages;
    service.environment("POST", u"gen-keys"_s, QJsonObject{{u"faceKey"_s, QJsonObject{{u"status"_s, u"expired"_s}}}});
    keys = await<Result<GenKeysResponseModel>>([&](auto done) { repository->generateExamKeys(7, done); });
    ASSERT_TRUE(keys.isLeft());
    // The reader's own text, which names the value, in the failure and the log.
    EXPECT_EQ(keys.left(),
              uR"(GenKeysResponseModel: "faceKey": `expired` is not one of the supported values: success, failure)"_s);
    EXPECT_TRUE(messages.contains(u"expired"_s));

    using Stream = Either<ErrorModel, StreamExamResponse>;
    // Stream calls answer with an ErrorModel on the left instead of a plain text.
    auto stream = await<Stream>([&](auto done) { repository->getStreamExam(7, done); });
    ASSERT_TRUE(stream.isRight());
    EXPECT_TRUE(stream.right().privateRoom->token.has_value());

    // A 404 whose JSON body has message and statusCode fills both from that body; error stays
    // empty because the body has none.
    service.addScenario({{u"path"_s, u"/environment/stream-exam/7"_s},
                         {u"status"_s, 404},
                         {u"body"_s, QJsonObject{{u"message"_s, u"m"_s}, {u"statusCode"_s, 404}}}});
    stream = await<Stream>([&](auto done) { repository->getStreamExam(7, done); });
    ASSERT_TRUE(stream.isLeft());
    EXPECT_EQ(stream.left().message, u"m"_s);
    EXPECT_EQ(stream.left().statusCode, 404);
    EXPECT_FALSE(stream.left().error.has_value());

    // The 404 scenario is cleared first so only the 502 applies; a body that is not JSON still
    // yields a message, but no statusCode.
    service.clearScenarios();
    service.addScenario({{u"path"_s, u"/environment/stream-exam/7"_s}, {u"status"_s, 502}, {u"body"_s, u"gateway"_s}});
    stream = await<Stream>([&](auto done) { repository->getStreamExam(7, done); });
    ASSERT_TRUE(stream.isLeft());
    EXPECT_TRUE(stream.left().message.has_value());
    EXPECT_FALSE(stream.left().statusCode.has_value());
}

TEST_F(EnvironmentRepositoryTest, RoomVerificationIsAMultipartFormInOrder)
{
    QTemporaryDir dir;
    QFile video(dir.filePath(u"room.mp4"_s));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    // The length is given because the bytes start with 0x00; the 0x00 and 0xff show the file goes
    // into the body unchanged.
    video.write(QByteArray("\x00\x01video-bytes\xff", 14));
    video.close();
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0, 0));
    // The 5 ms in the end time shows milliseconds are written with three digits.
    const QDateTime end(QDate(2026, 3, 1), QTime(10, 0, 30, 5));

    struct Case
    {
        QList<RoomVerifyFile> files;
        int parts;
    };
    // One case uploads the video and the other no file at all; the form fields are the same in
    // both.
    const QList<Case> cases{
        {{RoomVerifyFile{video.fileName(), u"room_video_1700000000000.mp4"_s, "video/mp4"}}, 6},
        {{}, 5},
    };
    for (const Case &c : cases) {
        qint64 lastSent = 0;
        auto result = await<Result<FaceVerifyResponseModel>>([&](auto done) {
            // No cancel token is passed; the progress callback keeps the latest sent count, which
            // must reach the full body size.
            repository->roomVerifyExam(
                42, start, end, c.files, nullptr, [&](qint64 sent, qint64) { lastSent = sent; }, done);
        });
        ASSERT_TRUE(result.isRight()) << result.left().toStdString();
        const QJsonObject entry = lastRequest();
        EXPECT_EQ(entry.value(u"path"_s).toString(), u"/environment/room-verify-exam"_s);
        const QString type = ExamService::headerValues(entry, u"content-type"_s).value(0);
        ASSERT_TRUE(type.startsWith(u"multipart/form-data; boundary="_s));
        // "multipart/form-data; boundary=" is 30 characters long, so mid(30) leaves the boundary
        // itself.
        const QByteArray boundary = type.mid(30).toLatin1();
        QByteArray expected;
        // Fields go in a fixed order, dates are written in local time with milliseconds and no
        // zone, and both levels are sent as 1.
        for (const auto &[name, value] :
             QList<std::pair<QByteArray, QByteArray>>{{"examId", "42"},
                                                      {"startDate", "2026-03-01T10:00:00.000"},
                                                      {"endDate", "2026-03-01T10:00:30.005"},
                                                      {"lightingLevel", "1"},
                                                      {"noiseLevel", "1"}})
            expected += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value
                        + "\r\n";
        // The file part carries the given upload name, not the name on disk, plus the given
        // content type.
        if (!c.files.isEmpty())
            expected +=
                "--" + boundary
                + "\r\nContent-Disposition: form-data; name=\"images\"; filename=\"room_video_1700000000000.mp4\"\r\n"
                  "Content-Type: video/mp4\r\n\r\n"
                + QByteArray("\x00\x01video-bytes\xff", 14) + "\r\n";
        // The closing boundary ends with two dashes and a CRLF.
        expected += "--" + boundary + "--\r\n";
        EXPECT_EQ(lastBody(), expected);
        // Progress counts every body byte, including boundaries and headers.
        EXPECT_EQ(lastSent, expected.size());
    }
}

// A long room video goes out from its file as it is read: 64 MB arrive
// byte for byte while this process stays far below the file's size, and a
// send that timed out waiting for the answer goes out again whole, from the
// file's first byte.
TEST_F(EnvironmentRepositoryTest, ALargeRoomVideoIsStreamedFromItsFileAndSentAgainWhole)
{
    constexpr int megabytes = 64;
    constexpr qint64 fileBytes = qint64(megabytes) * 1024 * 1024;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile video(dir.filePath(u"room.mp4"_s));
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    // The file is written one megabyte at a time, so the test itself holds at most one megabyte of
    // it.
    for (int i = 0; i < megabytes; ++i)
        ASSERT_EQ(video.write(generatedMegabyte(i)), 1024 * 1024);
    video.close();

    // With times 1 only the first upload meets the long delay, and the resend gets the normal
    // answer.
    const QString path = u"/environment/room-verify-exam"_s;
    // The first answer never comes in time: the client gives up waiting and sends again.
    service.addScenario(
        {{u"path"_s, path}, {u"delayMs"_s, 600'000}, {u"status"_s, 201}, {u"body"_s, QJsonObject{}}, {u"times"_s, 1}});

    exam::testing::MessageCatcher messages;
    // Resident size before the upload; where /proc is unreadable the test stops here.
    const qint64 before = statusBytes("VmRSS");
    ASSERT_GT(before, 0);
    // If the peak can be reset, VmHWM later catches spikes between samples; otherwise only the
    // sampled VmRSS values count.
    const bool peakWasReset = resetResidentPeak();
    qint64 peak = before;
    // sample runs inside each wait below, so the peak is measured while the upload is in progress.
    auto sample = [&] { peak = std::max(peak, statusBytes("VmRSS")); };

    qint64 sent = 0;
    qint64 total = 0;
    std::optional<Result<FaceVerifyResponseModel>> answer;
    repository->roomVerifyExam(
        42, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0)), QDateTime(QDate(2026, 3, 1), QTime(10, 0, 30, 5)),
        {RoomVerifyFile{video.fileName(), u"room_video_1.mp4"_s, "video/mp4"}}, nullptr,
        [&](qint64 s, qint64 t) {
            sent = s;
            total = t;
        },
        [&](const auto &result) { answer = result; });
    // total exceeds the file size because it also counts the form fields and boundaries; the wait
    // ends once the whole first body has gone out.
    ASSERT_TRUE(waitUntil([&] {
        sample();
        return total > fileBytes && sent == total;
    }));
    // The service has logged the first upload, whose answer it is still holding back.
    ASSERT_TRUE(waitUntil([&] {
        sample();
        return service.requestsTo(path).size() == 1;
    }));
    // Moving the clock by the receive timeout makes the client give up on that held answer.
    env->clock->advance(env->container.read(httpProvider)->options().receiveTimeoutMs);
    ASSERT_TRUE(waitUntil([&] { return messages.contains(u"timed out; sending it again"_s); }));
    // Moving it by the retry step then lets the resend start.
    env->clock->advance(AuthInterceptor::retryStepMs);
    ASSERT_TRUE(waitUntil([&] {
        sample();
        return answer.has_value();
    }));
    ASSERT_TRUE(answer->isRight()) << answer->left().toStdString();
    // After a reset, VmHWM covers the whole run, including moments no sample caught.
    if (peakWasReset)
        peak = std::max(peak, statusBytes("VmHWM"));
    // Holding the file in memory even once would add all of its 64 MB.
    EXPECT_LT(peak - before, fileBytes / 4) << "resident growth " << (peak - before) / 1024 << " kB";

    const QJsonArray uploads = service.requestsTo(path);
    // Exactly two uploads: the one that timed out and the resend.
    ASSERT_EQ(uploads.size(), 2);
    const QString type = ExamService::headerValues(uploads[0].toObject(), u"content-type"_s).value(0);
    ASSERT_TRUE(type.startsWith(u"multipart/form-data; boundary="_s));
    const QByteArray boundary = type.mid(30).toLatin1();
    // The digest is built from the same parts as in the multipart test, with the file's megabytes
    // generated again instead of read back.
    QCryptographicHash expected(QCryptographicHash::Sha256);
    for (const auto &[name, value] : QList<std::pair<QByteArray, QByteArray>>{{"examId", "42"},
                                                                              {"startDate", "2026-03-01T10:00:00.000"},
                                                                              {"endDate", "2026-03-01T10:00:30.005"},
                                                                              {"lightingLevel", "1"},
                                                                              {"noiseLevel", "1"}})
        expected.addData("--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value
                         + "\r\n");
    expected.addData("--" + boundary
                     + "\r\nContent-Disposition: form-data; name=\"images\"; filename=\"room_video_1.mp4\"\r\n"
                       "Content-Type: video/mp4\r\n\r\n");
    for (int i = 0; i < megabytes; ++i)
        expected.addData(generatedMegabyte(i));
    // The CRLF ending the file part, then the closing boundary.
    expected.addData("\r\n--" + boundary + "--\r\n");
    // Both uploads must match in length and digest, which shows the resend carried the whole file
    // from its first byte; bodies this large are logged without rawBody.
    for (const QJsonValue upload : uploads) {
        EXPECT_EQ(upload[u"bodyLength"_s].toInteger(), total);
        EXPECT_EQ(upload[u"bodySha256"_s].toString().toLatin1(), expected.result().toHex());
        EXPECT_FALSE(upload.toObject().contains(u"rawBody"_s));
    }
}

TEST_F(EnvironmentRepositoryTest, CancelledUploadFailsWithItsText)
{
    // The answer is held for 5 s, so the request is still open when the token is cancelled.
    service.addScenario({{u"path"_s, u"/environment/room-verify-exam"_s},
                         {u"delayMs"_s, 5000},
                         {u"status"_s, 201},
                         {u"body"_s, QJsonObject{}}});
    CancelToken token;
    std::optional<Result<FaceVerifyResponseModel>> answer;
    repository->roomVerifyExam(1, QDateTime::currentDateTime(), QDateTime::currentDateTime(), {}, &token, {},
                               [&](const auto &result) { answer = result; });
    // Cancel only once the service has seen the request.
    ASSERT_TRUE(waitUntil([&] { return !service.requests().isEmpty(); }));
    token.cancel();
    // No wait here: the answer is already set when cancel returns.
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->isLeft());
    EXPECT_EQ(answer->left(), u"The request was cancelled."_s);
}

TEST_F(EnvironmentRepositoryTest, ProctorReportsQueriesKeepTheirOrder)
{
    auto reports = await<Result<BaseModel<QList<ReportModel>>>>([&](auto done) {
        // Page size 25 goes out as pageSize=10; studentId comes first, each severity is repeated
        // as its own key, then pageSize and page.
        repository->getExamReports(5, 1, 25, {ReportSeverity::HIGH, ReportSeverity::CRITICAL}, 9, done);
    });
    ASSERT_TRUE(reports.isRight()) << reports.left().toStdString();
    EXPECT_EQ(lastRequest().value(u"path"_s).toString(), u"/environment/admin/exam/5/reports"_s);
    EXPECT_EQ(lastRequest().value(u"rawQuery"_s).toString(),
              u"studentId=9&severity=high&severity=critical&pageSize=10&page=1"_s);

    // Grouped reports use another order: groupBy, studentId, page, then pageSize, and 25 again
    // becomes 10.
    auto grouped = await<Result<BaseModel<QList<GroupReportModel>>>>(
        [&](auto done) { repository->getGroupedExamReports(5, u"type"_s, 2, 25, 9, done); });
    ASSERT_TRUE(grouped.isRight()) << grouped.left().toStdString();
    EXPECT_EQ(lastRequest().value(u"path"_s).toString(), u"/environment/admin/exam/5/reports/grouped"_s);
    EXPECT_EQ(lastRequest().value(u"rawQuery"_s).toString(), u"groupBy=type&studentId=9&page=2&pageSize=10"_s);

    struct Page
    {
        const char *body;
        std::optional<qint64> total;
        std::optional<int> items;
    };
    // A data that is not a list gives an empty list, a missing data gives no list, and total 1.9
    // reads as 1; none of these fail the read.
    for (const Page &page : {Page{R"({"total":3,"data":"x"})", 3, 0}, Page{R"({"total":3})", 3, std::nullopt},
                             Page{R"({"total":1.9,"data":[{"id":"a"}]})", 1, 1}}) {
        service.clearScenarios();
        service.addScenario({{u"path"_s, u"/environment/admin/exam/5/reports"_s},
                             {u"status"_s, 200},
                             {u"body"_s, QJsonDocument::fromJson(page.body).object()}});
        reports = await<Result<BaseModel<QList<ReportModel>>>>(
            [&](auto done) { repository->getExamReports(5, 1, 10, {}, std::nullopt, done); });
        ASSERT_TRUE(reports.isRight()) << page.body;
        EXPECT_EQ(reports.right().total, page.total);
        EXPECT_EQ(reports.right().data.has_value(), page.items.has_value()) << page.body;
        if (page.items && reports.right().data)
            EXPECT_EQ(reports.right().data->size(), *page.items);
    }
    // With no severities and no student, only pageSize and page are sent.
    EXPECT_EQ(lastRequest().value(u"rawQuery"_s).toString(), u"pageSize=10&page=1"_s);
}

TEST_F(EnvironmentRepositoryTest, ProctorOperationsSendTheirBodies)
{
    auto media = await<Result<Unit>>(
        [&](auto done) { repository->requestMedia(5, 9, RequestMediaType::CAMERA_OFF, done); });
    ASSERT_TRUE(media.isRight()) << media.left().toStdString();
    EXPECT_EQ(lastRequest().value(u"path"_s).toString(), u"/environment/admin/request-media"_s);
    // The body follows the DTO's key order: type, studentId, examId.
    EXPECT_EQ(lastBody(), R"({"type":"camera_off","studentId":9,"examId":5})");

    // The id contains a slash to check that it is escaped as a single path segment.
    service.environment("POST", u"reports"_s, QJsonObject{{u"id"_s, u"r/1"_s}, {u"examId"_s, 5}});
    auto ack = await<Result<ReportModel>>([&](auto done) { repository->acknowledgeReport(u"r/1"_s, done); });
    ASSERT_TRUE(ack.isRight()) << ack.left().toStdString(); // the id reaches the server whole, slash included
    EXPECT_EQ(ack.right().acknowledged, true);
    EXPECT_EQ(lastRequest().value(u"path"_s).toString(), u"/environment/admin/reports/r%2F1/acknowledge"_s);
    EXPECT_EQ(lastRequest().value(u"method"_s).toString(), u"PATCH"_s);
    // Acknowledging sends PATCH with an empty notes string as its body.
    EXPECT_EQ(lastBody(), R"({"notes":""})");

    SendExpulsionWarningDto warning{
        5,      9, ActionType::WARNING, ViolationType::CHEATING, SeverityLevel::HIGH, u"پیام"_s, u"r"_s,
        u"e"_s, 0, QJsonObject{}};
    auto sent = await<Result<SendExpulsionWarningResponseModel>>(
        [&](auto done) { repository->sendExpulsionWarning(warning, done); });
    ASSERT_TRUE(sent.isRight()) << sent.left().toStdString();
    EXPECT_EQ(sent.right().message, u"پیام"_s);
    EXPECT_EQ(sent.right().actionType, ActionType::WARNING);
    // The warning goes out byte for byte as its own toJson.
    EXPECT_EQ(lastBody(), warning.toJson().toJson());

    auto credentials = await<Result<StreamTokenExamResponse>>(
        [&](auto done) { repository->connectToExamStream(5, 9, done); });
    ASSERT_TRUE(credentials.isRight());
    // Exam id and then student id form the path.
    EXPECT_EQ(lastRequest().value(u"path"_s).toString(), u"/environment/admin/connect/5/9"_s);
}

TEST_F(EnvironmentRepositoryTest, CreatingTheRepositoryRaisesTheSharedSendTimeOut)
{
    // While the repository exists, the shared client's send timeout is 120 s.
    EXPECT_EQ(env->container.read(httpProvider)->options().sendTimeoutMs, 120'000);
    subscription.release();
    // Releasing the subscription lets the container dispose of the HTTP client; the wait makes
    // sure it is gone, so the next watch builds a new one.
    ASSERT_TRUE(waitUntil([&] { return !env->container.exists(httpProvider); }));
    ProviderSubscription http = env->container.watch(httpProvider);
    // A client built without the repository has a 60 s send timeout.
    EXPECT_EQ(http.get<HttpClient>()->options().sendTimeoutMs, 60'000);
}
