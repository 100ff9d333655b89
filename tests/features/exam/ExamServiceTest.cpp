/*
 * Runs the exam provider from the test container against a local ExamService over real HTTP, then
 * checks both what the provider reports and what the service logged. SetUp makes sure the service
 * is ready and moves the container's clock to real time. It then signs in the demo user by writing
 * an access token, and only after that reads the provider. Each provider call goes through await,
 * which turns a callback into a returned Result. Within a test, scenarios, seeding and reset
 * change the service's answers between calls.
 */
#include "ExamService.h"
#include "TestContainer.h"

#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/domain/ExamRepository.h"

#include <QNetworkReply>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;

namespace {

class ExamServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the service is not ready the test stops here, since every later step talks to it.
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        // The local exam service dates its exams from the real time.
        env->clock->jump(env->clock->nowUtc().msecsTo(QDateTime::currentDateTimeUtc()));
        // Signs in as the demo user by storing the issued access token under the store's access
        // key, before the provider is read from the container.
        const QJsonObject tokens = service.issueTokens(ExamService::demoIdentifier);
        env->tokens->write(TokenStore::accessTokenKey, tokens.value("accessToken").toString(), {});
        provider = env->container.read(examProviderProvider);
    }

    // Hands call a callback that stores the result, then spins until it arrives; if waitUntil
    // gives up, the failed expectation is recorded and a failure saying "no answer" is returned,
    // so callers can still test isLeft or isRight without touching an empty optional.
    template<typename T, typename Call>
    Result<T> await(Call call)
    {
        std::optional<Result<T>> out;
        call([&](const Result<T> &r) { out = r; });
        EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
        return out.value_or(failure<T>("no answer"));
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ExamProvider *provider = nullptr;
};

} // namespace

TEST_F(ExamServiceTest, LoadsTheCatalogueAndStartsTheActiveExam)
{
    // The demo catalogue holds four exams split 1, 1 and 2 across rows 0 to 2; rows(-1) returns
    // all four, so -1 applies no filter.
    const auto list = await<QList<ExamModel>>([&](auto r) { provider->getExams(r); });
    ASSERT_TRUE(list.isRight()) << list.left().toStdString();
    ASSERT_EQ(list.right().size(), 4);
    EXPECT_EQ(provider->state().status, ResponseStatus::SUCCESS);
    EXPECT_EQ(provider->rows(0).size(), 1);
    EXPECT_EQ(provider->rows(1).size(), 1);
    EXPECT_EQ(provider->rows(2).size(), 2);
    EXPECT_EQ(provider->rows(-1).size(), 4);

    // Starts the one exam in row 0, which the service answers as id 101 with its first user time
    // marked started.
    provider->selectExamAt(provider->rows(0).first().examIndex);
    const auto started = await<ExamModel>([&](auto r) { provider->startExam(r); });
    ASSERT_TRUE(started.isRight()) << started.left().toStdString();
    EXPECT_EQ(started.right().id, 101);
    EXPECT_EQ(started.right().usersTime->first().status, QStringLiteral("started"));
    EXPECT_EQ(provider->state().selectedExam, started.right());

    // Each logged request is reduced to "METHOD path" so the test can check that the provider hit
    // both the list and the start endpoints.
    const QJsonArray requests = service.requests();
    QStringList asked;
    for (const QJsonValue entry : requests)
        asked.append(entry["method"].toString() + ' ' + entry["path"].toString());
    EXPECT_TRUE(asked.contains("GET /exam"));
    EXPECT_TRUE(asked.contains("POST /exam/101/start"));
}

TEST_F(ExamServiceTest, FailuresKeepTheListAndNameWhatFailed)
{
    ASSERT_TRUE(await<QList<ExamModel>>([&](auto r) { provider->getExams(r); }).isRight());
    // With times 1, GET /exam answers 200 with an object where a list is expected; the provider
    // must fail yet keep the four exams it already had.
    service.addScenario(
        {{"path", "/exam"}, {"method", "GET"}, {"status", 200}, {"body", QJsonObject{{"id", 1}}}, {"times", 1}});
    EXPECT_TRUE(await<QList<ExamModel>>([&](auto r) { provider->getExams(r); }).isLeft());
    EXPECT_EQ(provider->state().status, ResponseStatus::ERROR);
    EXPECT_EQ(provider->state().exams->size(), 4);

    // A list holding one item with only a duration, given as a string, must also be refused.
    service.addScenario({{"path", "/exam"},
                         {"method", "GET"},
                         {"status", 200},
                         {"body", QJsonArray{QJsonObject{{"duration", "45"}}}},
                         {"times", 1}});
    EXPECT_TRUE(await<QList<ExamModel>>([&](auto r) { provider->getExams(r); }).isLeft());

    // The exam in row 1 is id 102 and cannot be started; the failure still leaves it selected.
    provider->selectExamAt(provider->rows(1).first().examIndex);
    const auto notActive = await<ExamModel>([&](auto r) { provider->startExam(r); });
    ASSERT_TRUE(notActive.isLeft());
    EXPECT_EQ(provider->state().status, ResponseStatus::ERROR);
    EXPECT_EQ(provider->state().selectedExam->id, 102);
}

TEST_F(ExamServiceTest, ASeededCatalogueMixesEveryStatusAndResetBringsBackTheDemo)
{
    // Seeding 1000 exams replaces the catalogue, and a negative count is answered with statusCode
    // 400.
    EXPECT_EQ(service.seedExams(1000).value("exams").toInt(), 1000);
    EXPECT_EQ(service.seedExams(-1).value("statusCode").toInt(), 400);
    const auto list = await<QList<ExamModel>>([&](auto r) { provider->getExams(r); });
    ASSERT_TRUE(list.isRight()) << list.left().toStdString();
    EXPECT_EQ(list.right().size(), 1000);
    // The seeded exams split 250, 250 and 500, the same 1:1:2 ratio as the demo catalogue.
    EXPECT_EQ(provider->rows(0).size(), 250);
    EXPECT_EQ(provider->rows(1).size(), 250);
    EXPECT_EQ(provider->rows(2).size(), 500);

    // After reset the test issues and writes a fresh demo token instead of reusing the one from
    // SetUp, and the catalogue is back to the four demo exams.
    service.reset();
    env->tokens->write(TokenStore::accessTokenKey,
                       service.issueTokens(ExamService::demoIdentifier).value("accessToken").toString(), {});
    ASSERT_TRUE(await<QList<ExamModel>>([&](auto r) { provider->getExams(r); }).isRight());
    EXPECT_EQ(provider->state().exams->size(), 4);
}

TEST_F(ExamServiceTest, StoredFilesNeedASignedInUser)
{
    QNetworkAccessManager manager;
    // Returns the HTTP status of a download; the Authorization header is set only for a non-empty
    // token, so fetch({}) sends none and must get 401.
    auto fetch = [&](const QByteArray &token) {
        QNetworkRequest request(QUrl(service.baseUrl() + "storage/download/abc"));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = manager.get(request);
        waitUntil([&] { return reply->isFinished(); });
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // deleteLater frees the reply once control returns to the event loop, after its status has
        // been read.
        reply->deleteLater();
        return status;
    };
    EXPECT_EQ(fetch({}), 401);
    EXPECT_EQ(fetch(service.issueTokens(ExamService::demoIdentifier).value("accessToken").toString().toUtf8()), 200);
}
