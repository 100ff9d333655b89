// The HTTP client against a server that misbehaves on purpose (the exam
// service's faults): answers past their bound, redirects to another origin,
// bodies cut short after a success status, and bodies dripped a byte at a time.

#include "ExamService.h"
#include "StreamingSupport.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "core/localization/Translator.h"
#include "core/models/ErrorModel.h"
#include "features/auth/AuthProviders.h"
#include "features/auth/domain/AuthRepository.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamRepository.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/StorageService.h"
#include "features/user/domain/FaceImageCache.h"
#include "shared/http/HttpBodySink.h"
#include "shared/http/HttpProviders.h"
#include "shared/http/HttpReply.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// The same mebibyte the limits use, so the sizes below line up with the bounds.
constexpr qint64 mebibyte = HttpLimits::mebibyte;

// Takes a body and remembers what became of it.
class RecordingSink : public HttpBodySink
{
public:
    // Counts each start and sets `taken` back to zero, so a restarted body is counted from its
    // beginning.
    bool begin(const HttpHeaders &, QString *) override
    {
        ++begun;
        taken = 0;
        return true;
    }
    // Returns true for every chunk, so no failure here ever comes from the sink.
    bool write(const QByteArray &chunk, QString *) override
    {
        taken += chunk.size();
        return true;
    }
    void abandon() override { abandoned = true; }

    int begun = 0;
    qint64 taken = 0;
    bool abandoned = false;
};

// The peak resident memory of this process from now on, in bytes (the
// kernel's high-water mark, set back to the present where Linux allows it).
class PeakMemory
{
public:
    // Marks the starting resident size. If the reset cannot be written, the high-water mark can
    // include earlier peaks, and growth() can then overstate what happened after construction.
    PeakMemory()
    {
        QFile reset(u"/proc/self/clear_refs"_s);
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        _start = procStatusKb("VmRSS:") * 1024;
    }
    // The peak resident size minus the starting size, both read in kilobytes and turned into
    // bytes.
    qint64 growth() const { return procStatusKb("VmHWM:") * 1024 - _start; }

private:
    qint64 _start = 0;
};

class HttpRobustnessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        Translator::instance().initialise();
        env = std::make_unique<TestContainer>(service);
        handle = env->container.watch(httpProvider);
        client = handle.get<HttpClient>();
    }

    HttpResult send(HttpRequest request)
    {
        std::optional<HttpResult> result;
        client->send(std::move(request), &context, [&](const HttpResult &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(HttpResult::left(HttpError::unknown(u"no answer"_s)));
    }

    // The route's next answer (one) comes from a broken server.
    // A cut answer stands for Qt's own re-sends too: Qt sends a GET again by
    // itself when the connection goes before any of the answer was read, and
    // a reset can throw away what had arrived but was not read yet.
    void fault(const QString &path, const QJsonObject &fault)
    {
        // Clearing first keeps an earlier fault from still answering on this route.
        service.clearScenarios();
        // Every kind other than "cut" answers once, so the next request to the path gets the
        // ordinary answer.
        const int times = fault["kind"].toString() == u"cut"_s ? 3 : 1;
        service.addScenario({{"path", path}, {"times", times}, {"fault", fault}});
    }

    // The server's record of the last request to `path`.
    QJsonObject lastEntry(const QString &path) const
    {
        const QJsonArray entries = service.requestsTo(path);
        // An empty object when the path has no requests yet, so a "clientClosed" check reads false
        // and a wait keeps waiting.
        return entries.isEmpty() ? QJsonObject{} : entries.last().toObject();
    }

    static HttpRequest get(const QString &path, HttpLimits limits = HttpLimits::ordinary())
    {
        HttpRequest request;
        request.path = path;
        request.limits = limits;
        return request;
    }

    void signIn()
    {
        const QJsonObject tokens = service.issueTokens(ExamService::demoIdentifier);
        // An ASSERT here only leaves signIn(); the test itself goes on.
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, tokens["accessToken"].toString()));
    }

    std::optional<QString> storedAccessToken()
    {
        // The outer optional shows that the read callback ran, and the inner one holds the stored
        // value. The result is empty both when nothing is stored and when no callback came.
        std::optional<std::optional<QString>> token;
        env->tokens->read(TokenStore::accessTokenKey, [&](const std::optional<QString> &value) { token = value; });
        EXPECT_TRUE(waitUntil([&] { return token.has_value(); }));
        return token.value_or(std::nullopt);
    }

    // Moves virtual time on in `stepMs` steps, each once another byte of the
    // drip has arrived, until `ended`; answers the virtual time it took.
    qint64 advanceWhileDripping(const qint64 &arrived, const std::function<bool()> &ended, int stepMs, qint64 limitMs)
    {
        qint64 elapsed = 0;
        qint64 seen = 0;
        while (!ended() && elapsed <= limitMs) {
            if (!waitUntil([&] { return arrived > seen || ended(); }))
                break;
            seen = arrived;
            if (ended())
                break;
            env->clock->advance(stepMs);
            elapsed += stepMs;
            drainEvents();
        }
        return elapsed;
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    ProviderSubscription handle;
    HttpClient *client = nullptr;
    // The fixture owns the callback context, so it outlives every request sent from a test body.
    QObject context;
};

TEST_F(HttpRobustnessTest, AnswersPastTheirBoundAreRefusedAsTheyArriveWithinBoundedMemory)
{
    struct Case
    {
        const char *name;
        HttpLimits limits;
        qint64 bytes;
        bool announced; // with its Content-Length, else chunked
        bool accepted;
    };
    // The ordinary bound is below 2 MiB and the exam list bound is between 3 MiB and 200 MiB. Each
    // bound is tried with and without a declared length.
    const Case cases[] = {
        {"an ordinary answer of 2 MiB, announced", HttpLimits::ordinary(), 2 * mebibyte, true, false},
        {"an ordinary answer of 2 MiB, chunked", HttpLimits::ordinary(), 2 * mebibyte, false, false},
        {"an exam list of 200 MiB, announced", HttpLimits::examList(), 200 * mebibyte, true, false},
        {"an exam list of 200 MiB, chunked", HttpLimits::examList(), 200 * mebibyte, false, false},
        {"an exam list of 3 MiB, chunked", HttpLimits::examList(), 3 * mebibyte, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fault(u"/exam"_s, {{"kind", "huge"}, {"bytes", c.bytes}, {"declareLength", c.announced}});
        // The peak is taken from just before the request, so each case measures its own growth.
        const PeakMemory peak;
        const HttpResult result = send(get(u"/exam"_s, c.limits));
        const qint64 growth = peak.growth();
        if (c.accepted) {
            ASSERT_TRUE(result.isRight()) << result.left().text().toStdString();
            // The body must arrive nearly whole; 2048 bytes of slack are allowed.
            EXPECT_GT(result.right().body.size(), c.bytes - 2048);
            continue;
        }
        ASSERT_TRUE(result.isLeft());
        EXPECT_EQ(result.left().kind, HttpError::Kind::TooLarge);
        // The error text names the bound that was passed, not the size of the answer.
        EXPECT_EQ(result.left().text(), HttpError::tooLarge(c.limits.maxBodyBytes).text());
        // At most the bound once, plus what was in flight.
        EXPECT_LT(growth, c.limits.maxBodyBytes + 32 * mebibyte) << growth;
        // The client stopped reading: the server saw it go long before the
        // end (a small answer may have gone into the socket's buffers whole).
        if (c.bytes >= 100 * mebibyte) {
            // Only the 200 MiB cases reach this check. The server must have seen the client close
            // the connection after sending under a quarter of the answer, 50 MiB here.
            ASSERT_TRUE(waitUntil([&] { return lastEntry(u"/exam"_s)["clientClosed"].toBool(); }));
            EXPECT_LT(lastEntry(u"/exam"_s)["sentBytes"].toInteger(), c.bytes / 4);
        }
    }
}

TEST_F(HttpRobustnessTest, TheExamListTakesUpToEightMebibytes)
{
    signIn();
    ProviderSubscription repositoryHandle = env->container.watch(examRepositoryProvider);
    auto *exams = repositoryHandle.get<ExamRepository>();
    const auto load = [&] {
        std::optional<Result<QList<ExamModel>>> result;
        exams->getExams([&](const Result<QList<ExamModel>> &r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(failure<QList<ExamModel>>(u"no answer"_s));
    };

    // 7 MiB, with its length declared, is read in full through the repository into more than 5000
    // exams.
    fault(u"/exam"_s, {{"kind", "huge"}, {"bytes", 7 * mebibyte}, {"declareLength", true}});
    const auto large = load();
    ASSERT_TRUE(large.isRight()) << large.left().toStdString();
    EXPECT_GT(large.right().size(), 5000);
    EXPECT_EQ(large.right().first().id, 1001);

    // 9 MiB, chunked, goes past the 8 MiB bound, and the repository passes on the client's
    // too-large text.
    fault(u"/exam"_s, {{"kind", "huge"}, {"bytes", 9 * mebibyte}, {"declareLength", false}});
    const auto tooLarge = load();
    ASSERT_TRUE(tooLarge.isLeft());
    EXPECT_EQ(tooLarge.left(), HttpError::tooLarge(8 * mebibyte).text());
}

TEST(HttpReplyInBackground, LongListsAreReadOffTheUiThreadAndShortOnesAtOnce)
{
    QObject receiver;
    // Each record after the first adds 16 bytes, so the body is 16 × records + 1 bytes. That is 49
    // bytes for three records, and at or just under backgroundBytes for the second run; `longList`
    // is taken from the real size.
    for (const qsizetype records : {qsizetype(3), HttpReply::backgroundBytes / 16}) {
        SCOPED_TRACE(records);
        QByteArray body = "[";
        for (qsizetype i = 0; i < records; ++i)
            body += i == 0 ? R"({"message":"m"})" : R"(,{"message":"m"})";
        body += "]";
        // The counter is atomic and shared because the reader may run on another thread.
        auto onUiThread = std::make_shared<std::atomic<int>>(0);
        std::optional<HttpReply::Decoded<QList<ErrorModel>>> list;
        HttpReply::decodeListInBackground<ErrorModel>(
            HttpResult::right(HttpResponse{200, {}, body}), &receiver,
            [onUiThread](const QJsonObject &json) {
                if (QThread::currentThread() == QCoreApplication::instance()->thread())
                    ++*onUiThread;
                return ErrorModel::fromJson(json);
            },
            [&](const HttpReply::Decoded<QList<ErrorModel>> &decoded) { list = decoded; });
        const bool longList = body.size() >= HttpReply::backgroundBytes;
        // A short list is read before the call returns.
        EXPECT_EQ(list.has_value(), !longList);
        ASSERT_TRUE(waitUntil([&] { return list.has_value(); }));
        ASSERT_TRUE(list->isRight());
        EXPECT_EQ(list->right().size(), records);
        // A short list is read on the UI thread record by record; a long one is read with no
        // record on the UI thread.
        EXPECT_EQ(onUiThread->load(), longList ? 0 : records);
    }
}

TEST_F(HttpRobustnessTest, RedirectsToAnotherOriginAreNotFollowed)
{
    // A second server on another port, whose own request log shows whether anything reached it.
    const QString offsite = service.offsite()["baseUrl"].toString();
    ASSERT_FALSE(offsite.isEmpty());
    env->tokens->write(TokenStore::accessTokenKey, u"token-here"_s, {});
    const QUrl here(service.baseUrl());
    QUrl otherHost(service.baseUrl() + u"users/me"_s);
    otherHost.setHost(u"localhost"_s);
    QUrl otherScheme(service.baseUrl() + u"users/me"_s);
    otherScheme.setScheme(u"https"_s);

    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
        int status;
        QString location;
    };
    // Each case changes one part of the origin: the port, the host or the scheme. The POST case
    // checks that a login body with a password is not carried across either.
    const Case cases[] = {
        {"a login sent on with 307 to another port", "POST", u"/auth/login"_s, 307, offsite + u"auth/login"_s},
        {"a GET sent on with 302 to another port", "GET", u"/users/me"_s, 302, offsite + u"users/me"_s},
        {"a GET sent on with 308 to another host", "GET", u"/users/me"_s, 308, otherHost.toString()},
        {"a GET sent on with 301 to another scheme", "GET", u"/users/me"_s, 301, otherScheme.toString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared per case, so the size check counts only this case's requests.
        service.clearLog();
        service.addScenario(
            {{"path", c.path}, {"status", c.status}, {"times", 1}, {"headers", QJsonObject{{"location", c.location}}}});
        HttpRequest request = get(c.path);
        request.method = c.method;
        if (c.method == "POST")
            request.body = R"({"identifier":"1234567890","password":"1234","deviceID":"device"})";
        const HttpResult result = send(request);
        ASSERT_TRUE(result.isLeft());
        EXPECT_EQ(result.left().kind, HttpError::Kind::BadResponse);
        EXPECT_EQ(result.left().status(), c.status);
        // The text is the off-origin redirect's own text, not the generic one for the status.
        EXPECT_EQ(result.left().text(), HttpError::offsiteRedirect({}).text());
        EXPECT_EQ(service.requests().size(), 1);
    }
    EXPECT_TRUE(service.offsite()["requests"].toArray().isEmpty());

    // Signing in through a redirecting service keeps no token from elsewhere.
    env->tokens->remove(TokenStore::accessTokenKey, {});
    ProviderSubscription authHandle = env->container.watch(authRepositoryProvider);
    service.addScenario({{"path", "/auth/login"},
                         {"status", 307},
                         {"times", 1},
                         {"headers", QJsonObject{{"location", offsite + u"auth/login"_s}}}});
    std::optional<Result<LoginResponse>> login;
    // The login is sent on to the other server; it fails, and no token is stored from it.
    authHandle.get<AuthRepository>()->login(
        {ExamService::demoIdentifier, u"1234"_s, u"device"_s, u"windows"_s, u"pc"_s}, &context,
        [&](const Result<LoginResponse> &r) { login = r; });
    ASSERT_TRUE(waitUntil([&] { return login.has_value(); }));
    EXPECT_TRUE(login->isLeft());
    EXPECT_FALSE(storedAccessToken().has_value());
    EXPECT_TRUE(service.offsite()["requests"].toArray().isEmpty());

    // Within the origin a redirect is still followed, body and headers kept.
    service.clearLog();
    env->tokens->write(TokenStore::accessTokenKey, u"token-here"_s, {});
    // A bare path as the location keeps the redirect within the origin.
    service.addScenario({{"path", "/auth/exists"},
                         {"status", 307},
                         {"times", 1},
                         {"headers", QJsonObject{{"location", here.path() + u"auth/exists"_s}}}});
    HttpRequest exists = get(u"/auth/exists"_s);
    exists.method = "POST";
    exists.body = R"({"identifier":"1234567890"})";
    const HttpResult followed = send(exists);
    ASSERT_TRUE(followed.isRight()) << followed.left().text().toStdString();
    const QJsonArray log = service.requests();
    ASSERT_EQ(log.size(), 2);
    // The followed POST keeps its body and its bearer token.
    EXPECT_EQ(log[1]["body"]["identifier"].toString(), u"1234567890"_s);
    EXPECT_EQ(ExamService::headerValues(log[1].toObject(), u"Authorization"_s), QStringList{u"Bearer token-here"_s});
}

TEST_F(HttpRobustnessTest, ABodyCutShortAfterSuccessIsANetworkFailureAndNothingOfItIsKept)
{
    struct Case
    {
        const char *name;
        QJsonObject fault;
    };
    // A 4000-byte body cut after 1000 bytes; the two cases end the connection with a reset and
    // with an orderly close.
    const QString body = QString(4000, u'x');
    const Case cases[] = {
        {"a reset after 200 with a length", {{"kind", "cut"}, {"body", body}, {"after", 1000}}},
        {"a close after 200 with a length", {{"kind", "cut"}, {"body", body}, {"after", 1000}, {"reset", false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fault(u"/users/me"_s, c.fault);
        const HttpResult plain = send(get(u"/users/me"_s));
        ASSERT_TRUE(plain.isLeft());
        EXPECT_EQ(plain.left().kind, HttpError::Kind::Connection);
        // Even with a success status, a body short of its declared length is a connection failure
        // with the cut-short text.
        EXPECT_EQ(plain.left().text(), HttpError::cutShort().text());

        // A sink is told to drop what it took.
        fault(u"/users/me"_s, c.fault);
        auto sink = std::make_shared<RecordingSink>();
        HttpRequest streamed = get(u"/users/me"_s);
        streamed.sink = sink;
        const HttpResult sunk = send(streamed);
        ASSERT_TRUE(sunk.isLeft());
        EXPECT_EQ(sunk.left().kind, HttpError::Kind::Connection);
        // The sink is started once and then abandoned, even though a cut answer can be fetched up
        // to three times.
        EXPECT_EQ(sink->begun, 1);
        EXPECT_TRUE(sink->abandoned);
    }
    service.clearScenarios();
}

// A chunked answer has no length to hold it to, and Qt 6.4 now and then
// takes a connection that goes mid-chunk for the answer's end (when it sees
// the close before the reset). What reaches a reader is never taken as an
// answer all the same: the cut JSON does not read.
TEST_F(HttpRobustnessTest, AChunkedAnswerCutShortNeverReadsAsAnAnswer)
{
    const QString body = u"{\"id\": 1, \"name\": \""_s + QString(4000, u'x') + u"\"}"_s;
    // The body is a JSON object with no declared length, cut after 1000 bytes.
    fault(u"/users/me"_s, {{"kind", "cut"}, {"body", body}, {"after", 1000}, {"declareLength", false}});
    const HttpResult cut = send(get(u"/users/me"_s));
    // Either the call fails, or what it returns does not parse as JSON.
    EXPECT_TRUE(HttpReply::json(cut).isLeft());
    if (cut.isLeft())
        EXPECT_EQ(cut.left().kind, HttpError::Kind::Connection);
    service.clearScenarios();
}

TEST_F(HttpRobustnessTest, ACutFacePictureIsNeverCachedAndTheWholeOneIsLater)
{
    signIn();
    QTemporaryDir documents;
    const QString folder = documents.path() + u"/face_images"_s;
    ProviderSubscription storageHandle = env->container.watch(storageServiceProvider);
    // The cache stores pictures under the temporary folder and fetches them from the client's base
    // address.
    FaceImageCache cache(storageHandle.get<StorageService>(), folder,
                         env->container.read(httpProvider)->options().baseUrl);
    FaceEmbeddingModel face;
    face.cropImage = AttachmentModel{};
    face.cropImage->id = 12;
    const auto save = [&] {
        std::optional<QList<QByteArray>> files;
        cache.save({face}, [&](QList<QByteArray> f) { files = std::move(f); });
        EXPECT_TRUE(waitUntil([&] { return files.has_value(); }));
        return files.value_or(QList<QByteArray>{});
    };

    QByteArray picture = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
    // The padding makes the picture longer than the 2000 bytes at which the answer is cut.
    picture.append(QByteArray(8000, '\0'));
    fault(u"/storage/download/12"_s,
          {{"kind", "cut"}, {"bodyBase64", QString::fromLatin1(picture.toBase64())}, {"after", 2000}});
    // A cut download gives no files and leaves nothing in the folder, hidden files included.
    EXPECT_TRUE(save().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Counts however many fetches the cut took, since Qt may send some again by itself.
    const qsizetype cutAttempts = service.requestsTo(u"/storage/download/12"_s).size();

    // The next sign-in fetches it again, whole.
    service.clearScenarios();
    // With the fault gone, exactly one more fetch brings the whole picture. The cached file holds
    // the same bytes as the result.
    const QList<QByteArray> files = save();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith("\x89PNG"));
    QFile cached(folder + u'/' + FaceImageCache::fileName(12));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), files.first());
    EXPECT_EQ(service.requestsTo(u"/storage/download/12"_s).size(), cutAttempts + 1);
}

TEST_F(HttpRobustnessTest, AResetModelDownloadIsANetworkFailureAndLeavesNoFile)
{
    QTemporaryDir models;
    ProviderSubscription storageHandle = env->container.watch(storageRepositoryProvider);
    auto *storage = storageHandle.get<StorageRepository>();
    // The service's listing supplies the checksum and size the download is checked against.
    const QJsonArray listed = service.setModels(
        QJsonArray{QJsonObject{{"name", "m.onnx"}, {"size", 65536}, {"seed", 1}}});
    ASSERT_EQ(listed.size(), 1);
    // 65536 bytes cut after 20000.
    fault(u"/storage/models/m.onnx"_s,
          {{"kind", "cut"}, {"bodyBase64", QString::fromLatin1(QByteArray(65536, 'm').toBase64())}, {"after", 20000}});

    std::optional<Result<DownloadedModel>> result;
    storage->downloadModel(CancelToken::create(), u"m.onnx"_s, {}, models.path(), listed[0]["sha1"].toString(),
                           listed[0]["size"].toInteger(), [&](const Result<DownloadedModel> &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->isLeft());
    EXPECT_EQ(result->left(), u"Download failed: "_s + HttpError::cutShort().text());
    // No partial or hidden file is left in the target folder.
    EXPECT_TRUE(QDir(models.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// One byte every 20 ms of real time, while virtual time moves a second per
// byte: a byte a second, so the receive time-out, which every byte
// restarts, never runs out.
const QJsonObject dripped{{"kind", "drip"}, {"body", QString(1000, u' ')}, {"intervalMs", 20}};

TEST_F(HttpRobustnessTest, ASignInDrippedAByteAtATimeEndsAtItsDeadlineWithoutAResend)
{
    // The login answer drips 1000 blanks, one every 20 ms of real time.
    fault(u"/auth/login"_s, dripped);
    std::optional<HttpResult> login;
    qint64 arrived = 0;
    HttpRequest request = get(u"/auth/login"_s);
    request.method = "POST";
    request.body = R"({"identifier":"1234567890","password":"1234"})";
    request.onReceiveProgress = [&](qint64 received, qint64) { arrived = received; };
    QObject call;
    client->send(request, &call, [&](const HttpResult &r) { login = r; });
    // The clock moves one virtual second per byte, so only the overall deadline can end the call.
    const qint64 took = advanceWhileDripping(
        arrived, [&] { return login.has_value(); }, 1000, 120'000);
    ASSERT_TRUE(login && login->isLeft());
    EXPECT_EQ(login->left().kind, HttpError::Kind::Deadline);
    EXPECT_EQ(login->left().text(), HttpError::deadline().text());
    // The call ends exactly at the ordinary limits' deadline.
    EXPECT_EQ(took, HttpLimits::ordinary().deadlineMs);
    ASSERT_TRUE(waitUntil([&] { return lastEntry(u"/auth/login"_s)["clientClosed"].toBool(); }));
    // Ten more virtual seconds bring no re-send after the deadline; the server saw a single
    // request.
    env->clock->advance(10'000);
    drainEvents();
    EXPECT_EQ(service.requestsTo(u"/auth/login"_s).size(), 1);
}

TEST_F(HttpRobustnessTest, AModelFileDrippedAByteAtATimeEndsWhenItStopsProgressingAndLeavesNoFile)
{
    QTemporaryDir models;
    // The listed size of 1000 matches the 1000 dripped bytes.
    service.setModels(QJsonArray{QJsonObject{{"name", "m.onnx"}, {"size", 1000}, {"seed", 1}}});
    fault(u"/storage/models/m.onnx"_s, dripped);
    ProviderSubscription storageHandle = env->container.watch(storageRepositoryProvider);
    std::optional<Result<DownloadedModel>> model;
    qint64 written = 0;
    const CancelTokenPtr token = CancelToken::create();
    // Cancelling on every way out stops a download that is still running when the test ends early.
    const auto stop = qScopeGuard([&] { token->cancel(); });
    storageHandle.get<StorageRepository>()->downloadModel(
        token, u"m.onnx"_s, [&](double, qint64 received, qint64) { written = received; }, models.path(), std::nullopt,
        qint64(1000), [&](const Result<DownloadedModel> &r) { model = r; });
    const qint64 took = advanceWhileDripping(
        written, [&] { return model.has_value(); }, 1000, 120'000);
    ASSERT_TRUE(model && model->isLeft());
    EXPECT_EQ(model->left(), u"Download failed: "_s + HttpError::deadline().text());
    // The download ends after the model stream's window of virtual time with the deadline text,
    // and leaves no file.
    EXPECT_EQ(took, HttpLimits::modelStream().windowMs);
    EXPECT_TRUE(QDir(models.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
