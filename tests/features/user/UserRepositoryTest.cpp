/*
 * Exercises the user feature against a scripted local exam service. The fixture builds a provider
 * container over that service, signs in the demo account and takes the user repository from the
 * container. Each test scripts answers with scenarios, calls the repository or a UserProvider, and
 * waits for the callback. Repository tests check parsed profiles, face templates and group users,
 * the text and log line of each failure, and retries driven by a manual clock. Provider tests
 * check how the selected exam picks the group, when state changes are published, and how crop
 * images are cached on disk, downloaded through the storage service's transfer table and pruned by
 * FaceImageCache.
 */
#include "ExamService.h"
#include "TestContainer.h"
#include "TestSupport.h"
#include "Wait.h"

#include "features/exam/ExamProviders.h"
#include "features/exam/domain/ExamProvider.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/StorageService.h"
#include "features/user/UserProviders.h"
#include "features/user/domain/FaceImageCache.h"
#include "features/user/domain/ProfileProvider.h"
#include "features/user/domain/UserProvider.h"
#include "features/user/domain/UserRepository.h"
#include "shared/http/HttpProviders.h"
#include "shared/http/HttpReply.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// Gives each test its own service, container and signed-in repository. Members are destroyed in
// reverse order, so the repository subscription goes before env's container, and the service goes
// last.
class UserRepositoryTest : public ::testing::Test
{
protected:
    // ASSERT_TRUE stops the test when the service did not start, before any container is built
    // over it. signIn runs before the repository is watched, so the token store already holds the
    // demo account's access token when the repository is created.
    void SetUp() override
    {
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        signIn(ExamService::demoIdentifier);
        repositoryHandle = env->container.watch(userRepositoryProvider);
        repository = repositoryHandle.get<UserRepository>();
    }

    // Asks the service for tokens for the identifier and writes the access token into the
    // container's token store. The copy kept in accessToken lets the failure tests check that logs
    // never contain it. A failed ASSERT_TRUE here returns from this helper only, not from the
    // calling test.
    void signIn(const QString &identifier)
    {
        const QJsonObject tokens = service.issueTokens(identifier);
        accessToken = tokens.value(u"accessToken"_s).toString();
        ASSERT_TRUE(storeToken(*env->tokens, TokenStore::accessTokenKey, accessToken));
    }

    // Turns a callback-style call into a returned Result: call receives a callback that stores the
    // answer, and waitUntil runs until the answer arrives. If nothing arrives, the failed EXPECT
    // marks the test and a "no answer" failure is returned, so later checks fail instead of
    // reading an empty optional.
    template<typename T, typename Call>
    Result<T> wait(Call call)
    {
        std::optional<Result<T>> result;
        call([&](Result<T> r) { result = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(failure<T>(u"no answer"_s));
    }

    // Scripts the service's answer for a path with a status and a JSON body; times is sent only
    // when positive. The retry test shows a count of 3 answering three times before the service's
    // usual answer comes back.
    void scenario(const QString &path, int status, const QJsonValue &body, int times = 0)
    {
        QJsonObject s{{u"path"_s, path}, {u"status"_s, status}, {u"body"_s, body}};
        if (times > 0)
            s.insert(u"times"_s, times);
        service.addScenario(s);
    }

    // Declared first, so it outlives the container and the repository that talk to it.
    ExamService service;
    std::unique_ptr<TestContainer> env;
    QString accessToken;
    // Keeps the repository provider watched; repository below points into it and is valid only
    // while this subscription lives.
    ProviderSubscription repositoryHandle;
    UserRepository *repository = nullptr;
    // Passed as the context object of each repository call and of the stateChanged connection in a
    // later test.
    QObject context;
};

} // namespace

// The demo account is user 101 with the user role and has two own face templates, the second with
// crop image 12. Group 7 has three users, and the group request must be a GET that carries select
// and selectId as query items.
TEST_F(UserRepositoryTest, LoadsTheProfileTemplatesAndGroupUsersOfTheService)
{
    auto profile = wait<UserModel>([&](auto done) { repository->getUserProfile(&context, done); });
    ASSERT_TRUE(profile.isRight()) << profile.left().toStdString();
    EXPECT_EQ(profile.right().id, 101);
    EXPECT_EQ(profile.right().role, UserRole::user);

    auto mine = wait<QList<FaceEmbeddingModel>>([&](auto done) { repository->getMyFaceEmbeddings(&context, done); });
    ASSERT_TRUE(mine.isRight());
    ASSERT_EQ(mine.right().size(), 2);
    EXPECT_EQ(mine.right()[1].cropImage->id, 12);

    auto other = wait<QList<FaceEmbeddingModel>>(
        [&](auto done) { repository->getUserFaceEmbeddings(102, &context, done); });
    ASSERT_TRUE(other.isRight());
    EXPECT_EQ(service.requestsTo(u"/users/102/face-embeddings"_s).size(), 1);

    auto group = wait<QList<UserModel>>(
        [&](auto done) { repository->getGroupUsers(7, u"exam"_s, u"12"_s, &context, done); });
    ASSERT_TRUE(group.isRight()) << group.left().toStdString();
    EXPECT_EQ(group.right().size(), 3);
    const QJsonArray sent = service.requestsTo(u"/users/7/group-users"_s);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][u"query"_s].toObject(), (QJsonObject{{u"select"_s, u"exam"_s}, {u"selectId"_s, u"12"_s}}));
    EXPECT_EQ(sent[0][u"method"_s].toString(), u"GET"_s);
}

// Every failure is also logged with the operation's name and the text the
// caller gets, and never with the bearer token the request carried.
TEST_F(UserRepositoryTest, FailureTextsTakeTheServersMessageOnlyWhenItIsAText)
{
    // One failing profile answer per case. An empty expected text means the failure must be the
    // client's own text naming the status, for 500 below "The server answered with status 500.".
    struct Case
    {
        int status;
        QJsonValue body;
        QString expected; // empty: the client's own error text
    };
    // Only a string message is passed through; an HTML body, a list of messages and a numeric
    // message all fall back to the client's text.
    const Case cases[] = {
        {404, QJsonObject{{u"message"_s, u"not found"_s}, {u"statusCode"_s, 404}}, u"not found"_s},
        {500, u"<html><body>Internal error</body></html>"_s, {}},
        {400, QJsonObject{{u"message"_s, QJsonArray{u"a"_s, u"b"_s}}}, {}},
        {400, QJsonObject{{u"message"_s, 5}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // A fresh catcher per case, so each case reads only its own warnings; clearScenarios drops
        // the previous case's answer.
        exam::testing::MessageCatcher messages;
        service.clearScenarios();
        scenario(u"/users/profile"_s, c.status, c.body);
        auto result = wait<UserModel>([&](auto done) { repository->getUserProfile(&context, done); });
        ASSERT_TRUE(result.isLeft());
        if (!c.expected.isEmpty())
            EXPECT_EQ(result.left(), c.expected);
        else
            EXPECT_EQ(result.left(), u"The server answered with status %1."_s.arg(c.status));
        const QString logged = messages.warnings().join(u'\n');
        EXPECT_TRUE(logged.contains(u"Loading the profile failed"_s)) << logged.toStdString();
        // The log must hold the exact text the caller got, including the server's message when
        // that was used.
        EXPECT_TRUE(logged.contains(result.left())) << logged.toStdString();
        EXPECT_FALSE(logged.contains(accessToken));
    }

    // The other three operations log under their own names.
    struct Operation
    {
        QString path;
        QString logAs;
        // The three operations answer with different result types, so each is reduced to a
        // callback that reports only whether it failed.
        std::function<void(std::function<void(bool)>)> call;
    };
    // Adapts a bool callback into a Done callback of any result type; done(true) means the answer
    // was a Left.
    auto failed = [](auto done) { return [done](const auto &result) { done(result.isLeft()); }; };
    const QList<Operation> operations{
        {u"/users/102/face-embeddings"_s, u"Loading a user's face templates failed"_s,
         [&](auto done) { repository->getUserFaceEmbeddings(102, &context, failed(done)); }},
        {u"/users/my-face-embeddings"_s, u"Loading the own face templates failed"_s,
         [&](auto done) { repository->getMyFaceEmbeddings(&context, failed(done)); }},
        {u"/users/7/group-users"_s, u"Loading the group's users failed"_s,
         [&](auto done) { repository->getGroupUsers(7, u"exam"_s, u"12"_s, &context, failed(done)); }},
    };
    for (const Operation &operation : operations) {
        SCOPED_TRACE(operation.path.toStdString());
        exam::testing::MessageCatcher messages;
        service.clearScenarios();
        // A 403 with a text message: the log must name the operation and repeat that message.
        scenario(operation.path, 403, QJsonObject{{u"message"_s, u"forbidden here"_s}});
        std::optional<bool> wasFailure;
        operation.call([&](bool isFailure) { wasFailure = isFailure; });
        ASSERT_TRUE(waitUntil([&] { return wasFailure.has_value(); }));
        EXPECT_TRUE(*wasFailure);
        const QString logged = messages.warnings().join(u'\n');
        EXPECT_TRUE(logged.contains(operation.logAs) && logged.contains(u"forbidden here"_s)) << logged.toStdString();
        EXPECT_FALSE(logged.contains(accessToken));
    }
}

TEST_F(UserRepositoryTest, MalformedAndEmptyAnswersAreFailuresNotCrashes)
{
    exam::testing::MessageCatcher messages;
    // A role the reader does not accept turns the whole profile into a failure instead of a
    // default role.
    scenario(u"/users/profile"_s, 200, QJsonObject{{u"id"_s, 1}, {u"role"_s, u"student"_s}});
    auto role = wait<UserModel>([&](auto done) { repository->getUserProfile(&context, done); });
    ASSERT_TRUE(role.isLeft());
    // The reader's own text, which names the value, in the failure and the log.
    EXPECT_EQ(role.left(), u"`student` is not one of the supported values: admin, teacher, user"_s);
    EXPECT_TRUE(messages.contains(u"student"_s));

    // Answered once with an empty list, which reads as a success with no templates, not as a
    // failure.
    scenario(u"/users/my-face-embeddings"_s, 200, QJsonArray{}, 1);
    auto empty = wait<QList<FaceEmbeddingModel>>([&](auto done) { repository->getMyFaceEmbeddings(&context, done); });
    ASSERT_TRUE(empty.isRight());
    EXPECT_TRUE(empty.right().isEmpty());

    // Each body fails with the reader's own complaint: an object where a list is needed, a number
    // inside the list, and no body at all. The last body has an embedding whose first element is
    // the text "0.5" and whose second is the number 0.25, so the complaint names index 1.
    const struct
    {
        QJsonValue body;
        QString failure;
    } badBodies[] = {
        {QJsonObject{}, u"Expected a JSON list"_s},
        {QJsonArray{1}, u"Expected a JSON object in the list"_s},
        {QJsonValue(), HttpReply::emptyAnswer()},
        {QJsonArray{QJsonObject{{u"id"_s, u"t1"_s}, {u"embedding"_s, QJsonArray{u"0.5"_s, 0.25}}}},
         uR"(FaceEmbeddingModel: "embedding"[1] is not a text)"_s},
    };
    for (const auto &bad : badBodies) {
        SCOPED_TRACE(bad.failure.toStdString());
        service.clearScenarios();
        scenario(u"/users/my-face-embeddings"_s, 200, bad.body);
        auto read = wait<QList<FaceEmbeddingModel>>(
            [&](auto done) { repository->getMyFaceEmbeddings(&context, done); });
        ASSERT_TRUE(read.isLeft());
        EXPECT_EQ(read.left(), bad.failure);
    }
}

TEST_F(UserRepositoryTest, AnUnreachableServerGivesTheClientsText)
{
    // The API base points at a local address the test expects no server to answer. A fresh
    // container, not the fixture's, is built after the variable is set, with an in-memory token
    // store and a manual clock.
    qputenv(ApiConfig::environmentVariable, "http://127.0.0.1:1/api/");
    ProviderContainer container;
    container.overrideWith(tokenStoreProvider, new MemoryTokenStore);
    container.overrideWith(clockProvider, new ManualClock);
    auto handle = container.watch(userRepositoryProvider);
    auto result = wait<UserModel>([&](auto done) { handle.get<UserRepository>()->getUserProfile(&context, done); });
    ASSERT_TRUE(result.isLeft());
    EXPECT_EQ(result.left(), u"The server could not be reached."_s);
}

TEST_F(UserRepositoryTest, TheProfileIsRetriedUntilTheServiceAnswers)
{
    // Three 500 answers, then the service's normal profile: four attempts and four requests in
    // all.
    scenario(u"/users/profile"_s, 500, QJsonObject{{u"message"_s, u"down"_s}}, 3);
    // Starts loading on construction, as the check below shows, and schedules its retries on the
    // fixture's manual clock.
    ProfileProvider profile(repository, env->clock);
    EXPECT_TRUE(profile.loading());
    // Each failed answer starts the two-second wait; virtual time runs it out.
    ASSERT_TRUE(waitUntil([&] {
        // Time is advanced only while the retry interval is armed, so each pass of the loop
        // releases at most one retry.
        if (env->clock->activeIntervals().contains(ProfileProvider::retryDelayMs))
            env->advance(ProfileProvider::retryDelayMs);
        return !profile.loading();
    }));
    EXPECT_EQ(profile.attempts(), 4);
    EXPECT_EQ(profile.value()->id, 101);
    EXPECT_EQ(service.requestsTo(u"/users/profile"_s).size(), 4);
}

TEST_F(UserRepositoryTest, SelectedUserGroupUsersAndTheirTemplates)
{
    // Wired as the application wires it: the group comes from the exam the
    // exam feature holds as selected.
    ProviderSubscription usersHandle = env->container.watch(userProviderProvider);
    // A user without an id can still be selected, and the state holds it.
    UserProvider &users = *usersHandle.get<UserProvider>();
    UserModel noId;
    users.selectUser(noId);
    EXPECT_TRUE(users.state().user.has_value());

    ExamProvider *exams = env->container.read(examProviderProvider);
    auto catalogue = wait<QList<ExamModel>>([&](auto done) { exams->getExams(done); });
    ASSERT_TRUE(catalogue.isRight()) << catalogue.left().toStdString();
    const ExamModel selected = catalogue.right().at(0);
    ASSERT_TRUE(selected.groups && !selected.groups->isEmpty());

    // Without a selected exam, or a first group with an id: an empty success and no request.
    ExamModel noGroups = selected;
    // Both exams copy the catalogue exam. One has no groups. In the other, the first group has no
    // id and the real group comes second, and it still gives no users, so only the first group
    // counts.
    noGroups.groups = QList<GroupModel>();
    ExamModel groupWithoutId = selected;
    groupWithoutId.groups = QList<GroupModel>{GroupModel{}, selected.groups->at(0)};
    // The empty optional runs first, while no exam is selected yet; each later entry replaces the
    // selection before the users are asked for again.
    for (const std::optional<ExamModel> &exam :
         {std::optional<ExamModel>(), std::optional(noGroups), std::optional(groupWithoutId)}) {
        if (exam)
            exams->selectExam(*exam);
        auto none = wait<QList<UserModel>>([&](auto done) { users.getUsersGroup(u"101"_s, done); });
        ASSERT_TRUE(none.isRight());
        EXPECT_TRUE(none.right().isEmpty());
        EXPECT_EQ(service.requestsTo(u"/users"_s).size(), 0);
    }

    exams->selectExam(selected);
    // The request goes to the first group's id, with "exam" as select and "101" as selectId.
    const qint64 groupId = *selected.groups->at(0).id;
    auto group = wait<QList<UserModel>>([&](auto done) { users.getUsersGroup(u"101"_s, done); });
    ASSERT_TRUE(group.isRight()) << group.left().toStdString();
    EXPECT_EQ(users.state().groupUsers.size(), 3);
    const QJsonArray sent = service.requestsTo(u"/users/%1/group-users"_s.arg(groupId));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][u"query"_s].toObject(), (QJsonObject{{u"select"_s, u"exam"_s}, {u"selectId"_s, u"101"_s}}));

    // Selecting a group user loads that user's templates in the background, and the state gains
    // them once the answer arrives.
    users.selectUser(group.right()[0]);
    ASSERT_TRUE(waitUntil([&] { return users.state().userFaceEmbedding.has_value(); }));
    EXPECT_EQ(users.state().userFaceEmbedding->size(), 2);

    // A refused template load fails, puts the server's message into the state and clears the
    // templates, while the group list is kept.
    scenario(u"/users/101/face-embeddings"_s, 403, QJsonObject{{u"message"_s, u"forbidden"_s}});
    auto failed = wait<QList<FaceEmbeddingModel>>([&](auto done) { users.getFaceEmbedding(101, done); });
    EXPECT_TRUE(failed.isLeft());
    EXPECT_EQ(users.state().message, u"forbidden"_s);
    EXPECT_FALSE(users.state().userFaceEmbedding.has_value());
    EXPECT_EQ(users.state().groupUsers.size(), 3);
}

TEST_F(UserRepositoryTest, GroupUsersArePublishedWhenAnyOfTheirFieldsChanges)
{
    ProviderSubscription usersHandle = env->container.watch(userProviderProvider);
    UserProvider &users = *usersHandle.get<UserProvider>();
    ExamProvider *exams = env->container.read(examProviderProvider);
    auto catalogue = wait<QList<ExamModel>>([&](auto done) { exams->getExams(done); });
    ASSERT_TRUE(catalogue.isRight());
    exams->selectExam(catalogue.right().at(0));
    const QString path = u"/users/%1/group-users"_s.arg(*catalogue.right().at(0).groups->at(0).id);

    // Counts stateChanged signals; the connection ends when context is destroyed.
    int published = 0;
    QObject::connect(&users, &Notifier::stateChanged, &context, [&published] { ++published; });
    auto load = [&] { return wait<QList<UserModel>>([&](auto done) { users.getUsersGroup(u"101"_s, done); }); };
    const QList<UserModel> first = load().right();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(published, 1);
    // Kept to compare later states against: the later states still compare equal to it, but not in
    // every field.
    const UserState before = users.state();

    // The same answer again changes nothing.
    load();
    EXPECT_EQ(published, 1);

    // The same people, one with more reports (and one renamed): published,
    // though the records still compare equal as the same users.
    struct Change
    {
        const char *field;
        QJsonValue value;
    };
    // The second user's reportsCount becomes 5, and its firstName becomes a new text.
    const Change changes[] = {{"reportsCount", 5}, {"firstName", u"نام تازه"_s}};
    for (const Change &change : changes) {
        SCOPED_TRACE(change.field);
        QJsonArray body;
        // Each body is rebuilt from the first answer, so the second case also puts reportsCount
        // back to its first value.
        for (const UserModel &user : first)
            body.append(user.toJson().toJsonValue());
        QJsonObject changed = body[1].toObject();
        changed.insert(QString::fromLatin1(change.field), change.value);
        body[1] = changed;
        service.clearScenarios();
        scenario(path, 200, body);
        const int count = published;
        load();
        // Exactly one more publication for each changed answer.
        EXPECT_EQ(published, count + 1);
        // The state still compares equal to before, while hasSameFields tells the change apart,
        // and the test expects a publication in exactly this case.
        EXPECT_EQ(users.state(), before);
        EXPECT_FALSE(users.state().hasSameFields(before));
        EXPECT_EQ(users.state().groupUsers.at(1).toJson().toJsonValue()[QString::fromLatin1(change.field)],
                  change.value);
    }
}

TEST_F(UserRepositoryTest, CropImagesAreCachedReusedAndDownloadedAgainWhenEmpty)
{
    QTemporaryDir documents;
    const QString folder = documents.path() + u"/face_images"_s;
    // A provider of its own, built over the fixture's repository and the container's storage
    // service and HTTP client. setFaceImagesFolder sends its cache into the temporary directory.
    UserProvider users(repository, acquire(env->container, storageServiceProvider), {},
                       env->container.read(httpProvider));
    users.setFaceImagesFolder(folder);

    // Image 11 is cached already; image 12 is cached empty and must be fetched.
    QDir().mkpath(folder);
    // Cache files are named face_crop_image_<id>.face inside the folder; 11 gets bytes and 12 is
    // created empty.
    QFile cached(folder + u"/face_crop_image_11.face"_s);
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.write("cached-11");
    cached.close();
    QFile(folder + u"/face_crop_image_12.face"_s).open(QIODevice::WriteOnly);

    // Image 11 is read from its file without a request. The empty file for 12 counts as missing,
    // so 12 is downloaded (a PNG, by its first bytes) and written over the empty file.
    // faceImageFiles keeps the templates' order, 11 then 12.
    auto result = wait<QList<FaceEmbeddingModel>>([&](auto done) { users.getMyFaceEmbeddings(done); });
    ASSERT_TRUE(result.isRight());
    ASSERT_TRUE(users.state().faceImageFiles.has_value());
    ASSERT_EQ(users.state().faceImageFiles->size(), 2);
    EXPECT_EQ(users.state().faceImageFiles->at(0), QByteArray("cached-11"));
    EXPECT_TRUE(users.state().faceImageFiles->at(1).startsWith("\x89PNG"));
    EXPECT_EQ(service.requestsTo(u"/storage/download/11"_s).size(), 0);
    EXPECT_EQ(service.requestsTo(u"/storage/download/12"_s).size(), 1);
    QFile written(folder + u"/face_crop_image_12.face"_s);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), users.state().faceImageFiles->at(1));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2); // no temporary file left behind

    // A second run reuses both; an empty answer clears the templates only.
    QFile::remove(folder + u"/face_crop_image_11.face"_s);
    // With 11's file removed, only 11 is fetched again; 12 is now read from the file written
    // above.
    wait<QList<FaceEmbeddingModel>>([&](auto done) { users.getMyFaceEmbeddings(done); });
    EXPECT_EQ(service.requestsTo(u"/storage/download/11"_s).size(), 1); // missing file downloaded again
    EXPECT_EQ(service.requestsTo(u"/storage/download/12"_s).size(), 1);

    // Without a count, the empty list answers every later call: the templates are cleared, and the
    // images already loaded stay.
    scenario(u"/users/my-face-embeddings"_s, 200, QJsonArray{});
    wait<QList<FaceEmbeddingModel>>([&](auto done) { users.getMyFaceEmbeddings(done); });
    EXPECT_FALSE(users.state().faceEmbedding.has_value());
    EXPECT_EQ(users.state().faceImageFiles->size(), 2);
}

TEST_F(UserRepositoryTest, AFailedDownloadContributesNothingAndTheLoopGoesOn)
{
    QTemporaryDir documents;
    UserProvider users(repository, acquire(env->container, storageServiceProvider), {},
                       env->container.read(httpProvider));
    users.setFaceImagesFolder(documents.path() + u"/face_images"_s);
    // Only 11 fails, and 12 still downloads, which leaves one image, both templates and no file
    // for 11.
    scenario(u"/storage/download/11"_s, 404, QJsonObject{{u"message"_s, u"gone"_s}});
    wait<QList<FaceEmbeddingModel>>([&](auto done) { users.getMyFaceEmbeddings(done); });
    ASSERT_EQ(users.state().faceImageFiles->size(), 1);
    EXPECT_EQ(users.state().faceEmbedding->size(), 2);
    EXPECT_FALSE(QFile::exists(documents.path() + u"/face_images/face_crop_image_11.face"_s));
}

TEST_F(UserRepositoryTest, CropImagesDownloadThroughTheTransferTableAndItsLimit)
{
    QTemporaryDir documents;
    ProviderSubscription storageHandle = env->container.watch(storageServiceProvider);
    StorageService *storage = storageHandle.get<StorageService>();
    UserProvider users(repository, acquire(env->container, storageServiceProvider), {},
                       env->container.read(httpProvider));
    users.setFaceImagesFolder(documents.path() + u"/face_images"_s);

    // Three transfers already running: the pictures are refused, as any
    // fourth transfer is, and none is asked of the service.
    service.addScenario(
        {{"method", "GET"}, {"path", "/storage/download/99"}, {"status", 200}, {"delayMs", 60000}, {"times", 3}});
    // Collects the results of the three blocked downloads, which arrive only once those downloads
    // are cancelled.
    QList<Result<QByteArray>> running;
    for (int i = 0; i < 3; ++i)
        storage->downloadFile(99, [&](const Result<QByteArray> &r) { running.append(r); });
    // The table counts as full with three running transfers.
    ASSERT_TRUE(storage->state().isMaxConcurrentTasksReached());
    MessageCatcher messages;
    // The table refuses both crop downloads: the image list is empty rather than absent, and the
    // templates still load. The service sees no request, the table holds only the three earlier
    // tasks, and each refusal is logged as no data for that image.
    wait<QList<FaceEmbeddingModel>>([&](auto done) { users.getMyFaceEmbeddings(done); });
    EXPECT_EQ(users.state().faceImageFiles, QList<QByteArray>());
    EXPECT_EQ(users.state().faceEmbedding->size(), 2);
    EXPECT_TRUE(service.requestsTo(u"/storage/download/11"_s).isEmpty());
    EXPECT_TRUE(service.requestsTo(u"/storage/download/12"_s).isEmpty());
    EXPECT_TRUE(messages.contains(u"No data received for image 11"_s));
    EXPECT_EQ(storage->state().taskStates.size(), 3);

    // Once they have ended, both pictures download as tasks of the table.
    for (const ItemStorageState &task : storage->state().getTasksByStatus())
        task.cancelToken->cancel();
    // Cancelling makes each blocked download report, so all three results are in before the table
    // is used again.
    ASSERT_TRUE(waitUntil([&] { return running.size() == 3; }));
    wait<QList<FaceEmbeddingModel>>([&](auto done) { users.getMyFaceEmbeddings(done); });
    ASSERT_EQ(users.state().faceImageFiles->size(), 2);
    QList<qint64> downloaded;
    // completedTaskIds lists only the two crop downloads, 11 then 12. Each is a download whose
    // received size is that image's length, and the cancelled transfers are not among them.
    for (const QString &id : storage->state().completedTaskIds) {
        const ItemStorageState task = *storage->state().getTask(id);
        downloaded.append(task.fileId.value_or(0));
        EXPECT_EQ(task.storageMode, StorageMode::download);
        EXPECT_EQ(task.receivedBytes, users.state().faceImageFiles->at(downloaded.size() - 1).size());
    }
    EXPECT_EQ(downloaded, (QList<qint64>{11, 12}));
}

// A downloaded picture that cannot be written is logged with the whole
// address it came from, and the pictures after it are still cached.
TEST_F(UserRepositoryTest, AnImageThatCannotBeWrittenIsNamedByItsWholeAddress)
{
    QTemporaryDir documents;
    const QString folder = documents.path() + u"/face_images"_s;
    // QFile::link takes the target first, so the cache path of image 12 becomes a link into a
    // folder that does not exist, and writing the downloaded bytes there fails.
    ASSERT_TRUE(QDir().mkpath(folder));
    // The picture's file leads into a folder that is not there.
    ASSERT_TRUE(QFile::link(folder + u"/gone/face_crop_image_12.face"_s, folder + u"/face_crop_image_12.face"_s));
    UserProvider users(repository, acquire(env->container, storageServiceProvider), {},
                       env->container.read(httpProvider));
    users.setFaceImagesFolder(folder);
    MessageCatcher messages;
    wait<QList<FaceEmbeddingModel>>([&](auto done) { users.getMyFaceEmbeddings(done); });
    // The logged address is the service's base URL joined directly to storage/download/12.
    EXPECT_TRUE(messages.contains(u"Error downloading image "_s + service.baseUrl() + u"storage/download/12: "_s));
    // Only 11's picture is kept; 12's bytes are dropped because they could not be stored.
    ASSERT_EQ(users.state().faceImageFiles->size(), 1);
    EXPECT_EQ(service.requestsTo(u"/storage/download/11"_s).size(), 1);
}

// Fifteen or twenty crop images, one minute apart, spread over four endings. cleanup must keep the
// fifteen newest: for 20 files, numbers 5 to 19 stay, and for 15 files all stay.
TEST(FaceImageCacheTest, CleanUpKeepsTheFifteenNewestCropImagesAndNothingElseIsTouched)
{
    for (int count : {15, 20}) {
        SCOPED_TRACE(count);
        QTemporaryDir dir;
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < count; ++i) {
            // i % 4 cycles the ending: 0 gives .face, 1 .png, 2 .jpg, 3 .jpeg, and 4 .face again.
            const QString ending = QStringList{u".face"_s, u".png"_s, u".jpg"_s, u".jpeg"_s}[i % 4];
            QFile file(dir.path() + u"/face_crop_image_%1%2"_s.arg(i).arg(ending));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.flush();
            // The time is set after writing and flushing so it sticks, and a higher i means a
            // newer file.
            file.setFileTime(base.addSecs(qint64(i) * 60), QFileDevice::FileModificationTime);
        }
        // These are ten days older than any crop image yet must survive: a name outside the
        // pattern, an upper-case ending and an ending that is not listed.
        for (const QString &other : {u"notes.face"_s, u"face_crop_image_1.FACE"_s, u"face_crop_image_old.txt"_s}) {
            QFile file(dir.path() + u'/' + other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.setFileTime(base.addDays(-10), QFileDevice::FileModificationTime);
        }
        FaceImageCache::cleanup(dir.path());
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        // Fifteen crop images plus the three other files.
        EXPECT_EQ(left.size(), 15 + 3);
        for (int i = 0; i < count; ++i) {
            const QString ending = QStringList{u".face"_s, u".png"_s, u".jpg"_s, u".jpeg"_s}[i % 4];
            EXPECT_EQ(left.contains(u"face_crop_image_%1%2"_s.arg(i).arg(ending)), i >= count - 15) << i;
        }
        EXPECT_TRUE(left.contains(u"notes.face"_s));
        EXPECT_TRUE(left.contains(u"face_crop_image_1.FACE"_s));
    }
}
