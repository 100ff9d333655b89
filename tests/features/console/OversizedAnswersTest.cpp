#include "TestContainer.h"
#include "TestSupport.h"

#include "features/console/ConsoleProviders.h"
#include "features/console/domain/AdminExamManagerService.h"
#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/exam/screens/StoredImage.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/UserProvider.h"
#include "shared/http/DeviceHeaders.h"
#include "shared/http/HttpClient.h"
#include "shared/http/HttpProviders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

// What the proctor console keeps of answers far larger than it asked for:
// evidence pictures that never end and an alert page thousands of reports
// long. What it holds is bounded by what it asked for, not by the answer.

namespace {

constexpr qint64 examId = 5;
constexpr qint64 student = 17;
constexpr qint64 mebibyte = HttpLimits::mebibyte;
// A stored picture the service serves (the demo avatar, a small PNG).
const QString servedPicture = u"900"_s;

class OversizedAnswersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        machineId.open();
        machineId.write("0123456789abcdef\n");
        machineId.flush();
        DeviceHeaders::setMachineIdPath(machineId.fileName());
        env = std::make_unique<TestContainer>(service);
        const QJsonObject tokens = service.issueTokens(u"3234567890"_s);
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, tokens.value(u"accessToken"_s).toString()));
        ProviderContainer::setCurrent(&env->container);
        http = env->container.watch(httpProvider);
    }

    void TearDown() override { ProviderContainer::setCurrent(nullptr); }

    HttpClient *client() const { return http.get<HttpClient>(); }

    // The pictures the client keeps in its cache folder.
    static QStringList pictureFiles()
    {
        const QDir folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/pictures"_s);
        QStringList files;
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            files << folder.filePath(name);
        return files;
    }

    ExamService service;
    std::unique_ptr<TestContainer> env;
    QTemporaryFile machineId;
    ProviderSubscription http;
};

} // namespace

TEST_F(OversizedAnswersTest, EvidencePicturesGoToDiskAndThosePastTheirBoundAreNeverHeldInMemory)
{
    struct Case
    {
        const char *what;
        int pictures;
        // Each answer's size without a length announced; 0: the served picture.
        qint64 bytes;
    };
    const Case cases[] = {
        {"six pictures of 1 GiB at once", 6, 1024 * mebibyte},
        {"a stored picture", 1, 0},
    };
    int nextId = 7100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList ids;
        for (int i = 0; i < c.pictures; ++i) {
            const QString id = c.bytes == 0 ? servedPicture : QString::number(nextId++);
            if (c.bytes > 0)
                service.addScenario(
                    {{"path", u"/storage/download/"_s + id},
                     {"fault", QJsonObject{{"kind", "huge"}, {"bytes", double(c.bytes)}, {"declareLength", false}}}});
            ids << id;
        }
        client()->resetPeakHeldBytes();
        std::vector<std::unique_ptr<StoredImage>> images;
        for (const QString &id : std::as_const(ids)) {
            images.push_back(std::make_unique<StoredImage>());
            images.back()->setAttachmentId(id);
        }
        ASSERT_TRUE(waitUntil([&] {
            return std::none_of(images.cbegin(), images.cend(), [](const auto &image) { return image->loading(); });
        }));
        // Whatever came, the answers waited in the replies' bounded buffers
        // and went on to disk: the client held none of them in memory.
        EXPECT_LT(client()->peakHeldBytes(), mebibyte) << client()->peakHeldBytes();

        if (c.bytes == 0) {
            const QUrl source = images.front()->source();
            ASSERT_TRUE(source.isLocalFile()) << source.toString().left(80).toStdString();
            EXPECT_EQ(pictureFiles(), QStringList{source.toLocalFile()});
            QFile file(source.toLocalFile());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().startsWith("\x89PNG"));
            // The picture's file goes with the picture.
            images.clear();
            EXPECT_EQ(pictureFiles(), QStringList());
            continue;
        }
        for (const auto &image : images) {
            EXPECT_TRUE(image->failed());
            EXPECT_TRUE(image->source().isEmpty());
        }
        // Nothing of them stays, and each was cut off near the bound.
        EXPECT_EQ(pictureFiles(), QStringList());
        for (const QString &id : std::as_const(ids)) {
            ASSERT_TRUE(waitUntil([&] {
                const QJsonArray sent = service.requestsTo(u"/storage/download/"_s + id);
                return !sent.isEmpty() && sent.last()[u"clientClosed"_s].toBool();
            }));
            EXPECT_LT(service.requestsTo(u"/storage/download/"_s + id).last()[u"sentBytes"_s].toInteger(),
                      64 * mebibyte);
        }
    }
}

TEST_F(OversizedAnswersTest, AnAlertPageThousandsOfReportsLongHoldsOnlyThePageAskedFor)
{
    QJsonArray reports;
    for (int i = 0; i < 5000; ++i)
        reports.append(QJsonObject{
            {u"id"_s, u"long-%1"_s.arg(i)},
            {u"examId"_s, examId},
            {u"studentId"_s, student},
            {u"type"_s, u"tab_switch"_s},
            {u"severity"_s, u"high"_s},
            {u"details"_s, u"هشدار شماره %1"_s.arg(i + 1)},
            {u"evidence"_s, QJsonObject{{u"results"_s, QJsonArray{QJsonObject{{u"embeddingId"_s, 20000 + i}}}}}}});
    service.addScenario({{"path", u"/environment/admin/exam/%1/reports"_s.arg(examId)},
                         {"status", 200},
                         {"body", QJsonObject{{u"total"_s, 5000}, {u"data"_s, reports}}}});
    ExamModel exam;
    exam.id = examId;
    env->container.read(examProviderProvider)->selectExam(exam);
    const ProviderSubscription users = env->container.watch(userProviderProvider);
    const ProviderSubscription console = env->container.watch(adminExamManagerServiceProvider);
    UserModel user;
    user.id = student;
    env->container.read(userProviderProvider)->selectUser(user);

    // Selecting the examinee loads their first alert page.
    auto *manager = console.get<AdminExamManagerService>();
    const QString alerts = ExamManagerState::severityExtra(AdminExamManagerService::alertSeverities());
    ASSERT_TRUE(waitUntil([&] {
        env->clock->advance(AdminExamManagerService::loadDelayMs);
        return !manager->state().reportfetch(alerts).isEmpty();
    }));
    QStringList ids;
    for (const ReportModel &report : manager->state().reportfetch(alerts))
        ids << report.id.value_or(QString());
    QStringList firstPage;
    for (int i = 0; i < 10; ++i)
        firstPage << u"long-%1"_s.arg(i);
    EXPECT_EQ(ids, firstPage);
    // The rest is there to be asked for, a page at a time.
    EXPECT_TRUE(manager->state().hasMore(alerts));
}
