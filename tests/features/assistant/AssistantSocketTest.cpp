/*
 * Tests drive the assistant chat over a socket against the local ExamService, which exposes its
 * socket log, event emission, forced drops, refused handshakes and answer modes through
 * service.assistant calls. The fixture subscribes to the socket and conversation providers of a
 * TestContainer on first use and holds those subscriptions until TearDown releases them. TearDown
 * then scans every captured log line for the issued access token. Retry and reconnection waits are
 * manual timers, found in the test clock by name and interval and fired by hand, so each test
 * advances the back-off itself. Helpers read the socket log to count connects and to pull out
 * emitted events by name.
 */
#include "TestContainer.h"
#include "TestSupport.h"

#include "core/helpers/FilePicker.h"
#include "features/assistant/AssistantProviders.h"
#include "features/assistant/data/SocketRepositoryImpl.h"
#include "features/assistant/domain/AssistantService.h"
#include "features/assistant/domain/SocketAssistantService.h"
#include "features/environment/data/ClockTimerFactory.h"
#include "features/media_manager/MediaManagerProviders.h"
#include "features/media_manager/domain/StorageService.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exam;
using namespace exam::testing;
using namespace Qt::StringLiterals;

namespace {

// A file picker that calls back at once with success holding whatever paths the test has put into
// paths, so no dialog is involved.
class FixedPicker : public FilePicker
{
public:
    void pickImages(Done done) override { done(success(paths)); }
    QStringList paths;
};

class AssistantSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp stops here if the local service did not start, before a container is built against
        // it.
        ASSERT_TRUE(service.isReady());
        env = std::make_unique<TestContainer>(service);
        // The token is issued for the demo identifier up front but is only put into the token
        // store by signIn, so a test can start with nothing stored.
        accessToken = service.issueTokens(ExamService::demoIdentifier).value(u"accessToken"_s).toString();
    }

    void TearDown() override
    {
        conversationHeld.release();
        socketHeld.release();
        // The emptiness check matters because every string contains the empty string; without it
        // an empty token would fail on every log line.
        for (const auto &message : catcher.messages())
            EXPECT_FALSE(!accessToken.isEmpty() && message.text.contains(accessToken)) << "a log line carries a token";
    }

    // The write passes an empty completion callback, so the test does not wait for it.
    void signIn() { env->tokens->write(TokenStore::accessTokenKey, accessToken, {}); }

    SocketAssistantService *socketService()
    {
        // An inactive subscription is replaced by listen with a no-op change callback; later calls
        // reuse the active one, so the test keeps working with one provider instance.
        if (!socketHeld.isActive())
            socketHeld = env->container.listen(socketAssistantServiceProvider, [] {});
        return socketHeld.get<SocketAssistantService>();
    }

    AssistantService *conversation()
    {
        if (!conversationHeld.isActive())
            conversationHeld = env->container.listen(assistantServiceProvider, [] {});
        return conversationHeld.get<AssistantService>();
    }

    SocketRepositoryImpl *repository()
    {
        // The downcast gives access to connect and retryWaitSeconds; it relies on the provider
        // building a SocketRepositoryImpl.
        return static_cast<SocketRepositoryImpl *>(env->container.read(socketAssistantRepositoryProvider));
    }

    bool connected() { return socketService()->state().socketState == SocketStateEnum::connected; }

    // Each socket log entry has a type; this file reads entries of type "connect" and "event".
    QJsonArray socketLog() const { return service.assistant("GET", u"socket-log"_s).toArray(); }

    QList<QJsonObject> events(const QString &name) const
    {
        QList<QJsonObject> found;
        // Matching entries are kept in log order, so first() is the earliest emit of that event.
        for (const QJsonValue entry : socketLog()) {
            if (entry[u"type"_s] == u"event"_s && entry[u"event"_s] == name)
                found.append(entry.toObject());
        }
        return found;
    }

    int connects() const
    {
        int count = 0;
        // The comparison adds 1 for each connect entry and 0 for every other entry.
        for (const QJsonValue entry : socketLog())
            count += entry[u"type"_s] == u"connect"_s;
        return count;
    }

    void emitEvent(const QString &event, const QJsonArray &args)
    {
        service.assistant("POST", u"emit"_s, {{u"event"_s, event}, {u"args"_s, args}});
    }

    // Returns the first running timer made by ClockTimerFactory, recognised by its objectName,
    // whose interval in milliseconds matches exactly, or null; for example, socketTimer(6000)
    // finds a 6 s retry wait.
    ManualTimer *socketTimer(int interval) const
    {
        for (ManualTimer *timer : env->clock->runningTimers()) {
            if (timer->objectName() == ClockTimerFactory::timerName && timer->interval() == interval)
                return timer;
        }
        return nullptr;
    }

    // Opens the chat with the bot of the screen and waits for the connection.
    AssistantService *openChat()
    {
        signIn();
        AssistantService *chat = conversation();
        std::optional<bool> ready;
        // Readiness comes back through the callback, and the connection state changes separately.
        chat->toggleAssistant([&ready](bool value) { ready = value; });
        // The wait needs both events because either one can come first.
        EXPECT_TRUE(waitUntil([&] { return ready.has_value() && connected(); }));
        EXPECT_TRUE(ready.value_or(false));
        return chat;
    }

    // The service is declared first, so it exists before SetUp builds env around it.
    ExamService service;
    std::unique_ptr<TestContainer> env;
    QString accessToken;
    ProviderSubscription socketHeld;
    ProviderSubscription conversationHeld;
    // The catcher lives as long as the fixture, so TearDown sees every message logged during the
    // test.
    exam::testing::MessageCatcher catcher;
};

} // namespace

TEST_F(AssistantSocketTest, SendsTheMessageAndShowsTheStreamedAnswer)
{
    AssistantService *chat = openChat();
    EXPECT_EQ(chat->state().assistantBotId, u"bot-demo"_s);
    // The first log entry is the handshake, and its authKeys list only "token".
    const QJsonObject handshake = socketLog().first().toObject();
    EXPECT_EQ(handshake[u"authKeys"_s].toArray(), QJsonArray{u"token"_s});

    // With pieceMs 0, the streamed pieces of the answer arrive without pauses.
    service.assistant("POST", u"answer"_s, {{u"pieceMs"_s, 0}});
    chat->sendMessage(u"سلام"_s);
    ASSERT_TRUE(waitUntil([&] { return events(u"send_message"_s).size() == 1; }));
    const QJsonObject sent = events(u"send_message"_s).first();
    EXPECT_FALSE(sent[u"ack"_s].toBool());
    const QJsonObject dto = sent[u"args"_s][0].toObject();
    EXPECT_EQ(dto.value(u"content"_s), u"سلام"_s);
    EXPECT_EQ(dto.value(u"assistantBotId"_s), u"bot-demo"_s);
    EXPECT_EQ(dto.value(u"attachmentIds"_s), QJsonArray());
    EXPECT_TRUE(dto.value(u"recipientId"_s).isNull());
    const QString pId = dto.value(u"pId"_s).toString();
    // The length 36 is the text length of a hyphenated UUID.
    EXPECT_EQ(pId.size(), 36);

    ChatMessagesModel *messages = chat->messages();
    // The second row turning into a text row means the stream has been folded into a final answer
    // row.
    ASSERT_TRUE(waitUntil([&] { return messages->count() == 2 && messages->at(1).kind == ChatMessage::textKind; }));
    EXPECT_TRUE(messages->at(0).sentByMe());
    EXPECT_EQ(messages->at(0).text, u"سلام"_s);
    EXPECT_NE(messages->at(0).id, pId); // the question's row is not the answer's key
    // The answer row is keyed by the pId that the question was sent with.
    EXPECT_EQ(messages->at(1).id, pId);
    EXPECT_FALSE(messages->at(1).sentByMe());
    EXPECT_TRUE(messages->at(1).text.startsWith(u"سلام! من دستیار آزمون هستم."_s));
    EXPECT_EQ(chat->state().status, AssistantStateStatus::success);
    // Once the answer is complete, no partial stream is left in the state.
    EXPECT_TRUE(chat->state().streamMessages.isEmpty());

    // Opening the socket service again adds no second connection.
    repository()->connect();
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(connects(), 1);
}

TEST_F(AssistantSocketTest, RefusedTokenRetriesWithWaitsThatGrowAndAreNeverReset)
{
    // No token stored: the handshake says "null" and is refused.
    SocketAssistantService *socket = socketService();
    // A refused handshake ends in the error state and is not logged as a connect.
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == SocketStateEnum::error; }));
    EXPECT_EQ(connects(), 0);

    // The retry wait doubles after each refusal, 3, 6, 12 and 24 s, then stops at 30 instead of
    // 48. Each round finds the timer for the expected wait and fires it, and the seconds value
    // labels any failure.
    for (int wait : {3, 6, 12, 24, 30}) {
        ManualTimer *retry = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (retry = socketTimer(wait * 1000)) != nullptr; })) << wait;
        // The catcher is created per round before firing, so only this attempt's log lines can
        // satisfy the wait.
        exam::testing::MessageCatcher local;
        retry->fire();
        ASSERT_TRUE(waitUntil([&] { return local.contains(u"Socket connect error unauthorized"_s); })) << wait;
    }

    // A token stored meanwhile is the one the next attempt sends.
    signIn();
    ManualTimer *retry = nullptr;
    // After five refusals, the next wait is still the 30 s cap.
    ASSERT_TRUE(waitUntil([&] { return (retry = socketTimer(30'000)) != nullptr; }));
    retry->fire();
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    EXPECT_EQ(connects(), 1);
    // A successful connection leaves the reached wait at 30 instead of resetting it.
    EXPECT_EQ(repository()->retryWaitSeconds(), 30);

    // Refused again later: the wait is still the one reached before.
    service.assistant("POST", u"reject-auth"_s, {{u"times"_s, 1}});
    service.assistant("POST", u"drop"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == SocketStateEnum::disconnected; }));
    ManualTimer *reconnect = nullptr;
    // The reconnection after a drop uses a timer shorter than 3000 ms, apart from the auth retry
    // waits; the loop keeps the last such timer it sees.
    ASSERT_TRUE(waitUntil([&] {
        for (ManualTimer *timer : env->clock->runningTimers()) {
            if (timer->objectName() == ClockTimerFactory::timerName && timer->interval() < 3000)
                reconnect = timer;
        }
        return reconnect != nullptr;
    }));
    reconnect->fire();
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == SocketStateEnum::error; }));
    // The refusal on reconnection schedules the 30 s wait again.
    ASSERT_TRUE(waitUntil([&] { return socketTimer(30'000) != nullptr; }));
}

TEST_F(AssistantSocketTest, DropIsFollowedByReconnectionAndAnswersGoOn)
{
    AssistantService *chat = openChat();
    SocketAssistantService *socket = socketService();
    service.assistant("POST", u"drop"_s);
    ASSERT_TRUE(waitUntil([&] { return socket->state().socketState == SocketStateEnum::disconnected; }));

    // The client's own reconnection, its back-off fired by hand.
    QList<ManualTimer *> waits;
    // The list is rebuilt on each poll, so it holds only the short timers running at that moment.
    ASSERT_TRUE(waitUntil([&] {
        waits.clear();
        for (ManualTimer *timer : env->clock->runningTimers()) {
            if (timer->objectName() == ClockTimerFactory::timerName && timer->interval() < 3000)
                waits.append(timer);
        }
        return !waits.isEmpty();
    }));
    exam::testing::MessageCatcher local;
    waits.first()->fire();
    ASSERT_TRUE(waitUntil([&] { return connected() && local.contains(u"Socket reconnected :>"_s); }));
    // Two connects are logged: the first one and the reconnection.
    EXPECT_EQ(connects(), 2);

    service.assistant("POST", u"answer"_s, {{u"pieceMs"_s, 0}});
    chat->sendMessage(u"دوباره"_s);
    // The answer to a message sent after the reconnection completes as usual: two rows and an
    // empty stream.
    ASSERT_TRUE(waitUntil([&] { return chat->messages()->count() == 2 && chat->state().streamMessages.isEmpty(); }));
}

TEST_F(AssistantSocketTest, BadPayloadsAreDroppedAndTheConnectionStays)
{
    AssistantService *chat = openChat();
    // A malformed payload, the event name it is emitted under, and the log text it must produce.
    struct Bad
    {
        QString event;
        QJsonArray args;
        QString log;
    };
    // Empty args are reported as null data for stream_message but as unreadable for
    // message_updated, so each event is checked with its own text.
    const QList<Bad> bad{
        {u"stream_message"_s, {}, u"Received null data"_s},
        {u"stream_message"_s, {QJsonArray{1}}, u"Received data is not a Map"_s},
        {u"stream_message"_s, {QJsonObject{{u"type"_s, 5}}}, u"Unreadable \"stream_message\""_s},
        {u"new_message"_s, {u"x"_s}, u"Received data is not a Map"_s},
        {u"new_message"_s, {QJsonObject{{u"type"_s, u"gif"_s}}}, u"Unreadable \"new_message\""_s},
        {u"user_typing"_s, {QJsonValue::Null}, u"Received null data"_s},
        {u"messages_read"_s, {QJsonObject{{u"messageIds"_s, QJsonArray{1}}}}, u"Unreadable \"messages_read\""_s},
        {u"reaction_added"_s, {7}, u"Unreadable \"reaction_added\""_s},
        {u"message_updated"_s, {}, u"Unreadable \"message_updated\""_s},
        {u"message_deleted"_s, {u"x"_s}, u"Unreadable \"message_deleted\""_s},
        {u"user_status"_s, {QJsonObject{{u"status"_s, u"away"_s}}}, u"Unreadable \"user_status\""_s},
    };
    for (const Bad &b : bad) {
        // A fresh catcher per case keeps one case's log line from satisfying the next.
        exam::testing::MessageCatcher local;
        emitEvent(b.event, b.args);
        EXPECT_TRUE(waitUntil([&] { return local.contains(b.log); })) << b.event.toStdString();
    }
    // None of the rejected payloads added a chat row.
    EXPECT_EQ(chat->messages()->count(), 0);

    // A status with a value is kept; one without leaves the state as it was.
    emitEvent(u"user_status"_s, {QJsonObject{{u"userId"_s, 1}, {u"status"_s, u"online"_s}}});
    ASSERT_TRUE(waitUntil([&] { return socketService()->state().status == StatusType::online; }));
    emitEvent(u"user_status"_s, {QJsonObject{{u"userId"_s, 1}}});
    // drainEvents runs the queued events, so the status check below sees the second payload
    // handled.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(socketService()->state().status, StatusType::online);

    // Payloads the server pushes reach the conversation through the same socket.
    emitEvent(u"stream_message"_s, {QJsonObject{{u"type"_s, u"start"_s}, {u"pId"_s, u"srv"_s}}});
    emitEvent(u"stream_message"_s, {QJsonObject{{u"type"_s, u"thinking"_s}, {u"pId"_s, u"srv"_s}}});
    emitEvent(u"stream_message"_s,
              {QJsonObject{{u"type"_s, u"text_delta"_s}, {u"pId"_s, u"srv"_s}, {u"content"_s, u"<b>x</b>"_s}}});
    ASSERT_TRUE(waitUntil([&] { return chat->messages()->count() == 1 && !chat->messages()->at(0).text.isEmpty(); }));
    // The delta's markup text is shown exactly as received.
    EXPECT_EQ(chat->messages()->at(0).text, u"<b>x</b>"_s);
    EXPECT_TRUE(connected());
    // A single connect shows the bad payloads caused no reconnection.
    EXPECT_EQ(connects(), 1);
}

TEST_F(AssistantSocketTest, UploadedImagesGoWithTheNextMessage)
{
    AssistantService *chat = openChat();
    QTemporaryDir dir;
    FixedPicker picker;
    for (const QString &name : {u"a.png"_s, u"b.png"_s}) {
        // Two real 8×8 PNG files are written into the temporary directory for the picker to
        // return.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(dir.filePath(name)));
        picker.paths.append(dir.filePath(name));
    }
    bool done = false;
    chat->addAttachment(picker, [&done] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return chat->uploading(); }));
    // The upload pauses for StorageService::uploadPauseMs on the test clock, so advancing by that
    // much lets it finish.
    env->advance(StorageService::uploadPauseMs);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(chat->uploading());
    ASSERT_EQ(chat->state().attachments.size(), 2);
    // Two attachments are held under one entry in attachmentIds.
    ASSERT_EQ(chat->state().attachmentIds.size(), 1);
    QList<qint64> ids;
    for (const AttachmentModel &attachment : chat->state().attachments)
        ids.append(attachment.id.value_or(0));

    // One file taken out before sending stays behind.
    chat->removeAttachment(chat->state().attachmentIds.first(), u"b.png"_s);
    ASSERT_EQ(chat->state().attachments.size(), 1);

    service.assistant("POST", u"answer"_s, {{u"silent"_s, true}});
    chat->sendMessage(u"عکس"_s);
    ASSERT_TRUE(waitUntil([&] { return events(u"send_message"_s).size() == 1; }));
    // Only the id of the file that stayed is sent.
    EXPECT_EQ(events(u"send_message"_s).first()[u"args"_s][0][u"attachmentIds"_s].toArray(), QJsonArray{ids.first()});
    ASSERT_EQ(chat->messages()->count(), 2);
    // The question row is a file row carrying that same id.
    EXPECT_EQ(chat->messages()->at(0).kind, ChatMessage::fileKind);
    EXPECT_EQ(chat->messages()->at(0).attachmentIds, QVariantList{ids.first()});
    // Sending clears both attachment lists, so the next message starts with none.
    EXPECT_TRUE(chat->state().attachments.isEmpty());
    EXPECT_TRUE(chat->state().attachmentIds.isEmpty());
}
