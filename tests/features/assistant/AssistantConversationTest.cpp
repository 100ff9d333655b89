/*
 * Drives AssistantService's streamed answers directly, with the tests playing the server's start,
 * piece and completion events, then checks the rows of its message model, its state status and its
 * map of open streams. A model tester in fatal mode checks every model change, and a reset spy
 * confirms that rows are inserted, changed and removed one at a time, never by a reset. A scripted
 * repository then feeds AssistantBotsProvider full pages, short pages, failures and empty answers
 * to check how batches pile up and which statuses appear in turn. A last test checks that toggling
 * the assistant picks a bot once per path.
 */
#include "TestSupport.h"

#include "features/assistant/domain/AssistantBotsProvider.h"
#include "features/assistant/domain/AssistantService.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace exam;
using namespace Qt::StringLiterals;

namespace {

// The conversation without a socket: the tests play the server's pieces.
class AssistantConversationTest : public ::testing::Test
{
protected:
    // The last argument supplies the current route. The toggle test below shows that this route
    // becomes the chosen bot's aiName.
    AssistantService chat{{}, {}, {}, [] { return u"/chatWebRoute"_s; }};
    // Members are built in declaration order, so the tester attaches to the model after the
    // service exists. In fatal mode any inconsistent model signal aborts the test.
    QAbstractItemModelTester tester{chat.messages(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Every test here expects this to stay at zero, so each change must be reported through row
    // signals.
    QSignalSpy resets{chat.messages(), &QAbstractItemModel::modelReset};

    const ChatMessage &row(int index) { return chat.messages()->at(index); }
};

} // namespace

TEST_F(AssistantConversationTest, TwoInterleavedAnswersStayApart)
{
    // Two answers with distinct pIds are open at once. Each start inserts its own placeholder row,
    // and the status turns to typing.
    chat.startStream(u"a"_s);
    chat.startStream(u"b"_s);
    ASSERT_EQ(chat.messages()->count(), 2);
    EXPECT_EQ(row(0).streamStatus, u"loading"_s);
    EXPECT_EQ(chat.state().status, AssistantStateStatus::typing);

    // The spy is made after both starts, so it counts only the piece updates: 3 rounds × 2 pieces
    // = 6.
    QSignalSpy changed(chat.messages(), &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 3; ++i) {
        chat.addChunk(u"a"_s, u"A%1 "_s.arg(i));
        chat.addChunk(u"b"_s, u"B%1 "_s.arg(i));
    }
    EXPECT_EQ(row(0).text, u"A0 A1 A2 "_s);
    EXPECT_EQ(row(1).text, u"B0 B1 B2 "_s);
    EXPECT_EQ(row(0).streamStatus, u"streaming"_s);
    EXPECT_EQ(row(0).kind, ChatMessage::streamKind);
    EXPECT_EQ(changed.size(), 6); // one row change per piece

    const QDateTime started = row(0).createdAt;
    // The completion turns a's row from a stream into text in place. Its row index and creation
    // time stay the same, and the status becomes success.
    chat.completeStream(u"a"_s, u"final A"_s);
    EXPECT_EQ(row(0).kind, ChatMessage::textKind);
    EXPECT_EQ(row(0).text, u"final A"_s); // the server's final text, not the joined pieces
    EXPECT_EQ(row(0).createdAt, started);
    EXPECT_EQ(chat.state().status, AssistantStateStatus::success);
    // B is still open after a completes. Its piece still appends to row 1, and only a leaves
    // streamMessages.
    chat.addChunk(u"b"_s, u"B3"_s);
    EXPECT_EQ(row(1).text, u"B0 B1 B2 B3"_s);
    EXPECT_TRUE(chat.state().streamMessages.contains(u"b"_s));
    EXPECT_FALSE(chat.state().streamMessages.contains(u"a"_s));
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(AssistantConversationTest, StreamEdgesTable)
{
    struct Step
    {
        // Each step replays one server event against a fresh service.
        char op; // s start, c piece, f completion
        QString pId;
        QString text;
    };
    struct Case
    {
        const char *name;
        QList<Step> steps;
        QStringList rows; // kind:text of every row afterwards
    };
    // The cases cover the edges: a piece before its start, an empty completion, a repeated start,
    // unknown pIds, an empty pId and a completion with no start.
    const QList<Case> cases{
        {"a piece before its start is kept",
         {{'c', u"p"_s, u"early "_s}, {'s', u"p"_s, {}}, {'c', u"p"_s, u"late"_s}},
         {u"stream:early late"_s}},
        {"completion with empty text removes the placeholder",
         {{'s', u"p"_s, {}}, {'c', u"p"_s, u"x"_s}, {'f', u"p"_s, {}}},
         {}},
        {"a second start inserts nothing", {{'s', u"p"_s, {}}, {'s', u"p"_s, {}}}, {u"stream:"_s}},
        {"pieces and completions of unknown answers change nothing", {{'f', u"q"_s, u"x"_s}}, {}},
        {"an answer with no pId is one answer", {{'s', {}, {}}, {'c', {}, u"x"_s}}, {u"stream:x"_s}},
        {"an answer completed before its start shows its text",
         {{'c', u"p"_s, u"x"_s}, {'f', u"p"_s, u"whole"_s}},
         {u"text:whole"_s}},
    };
    for (const Case &c : cases) {
        // A new service per case keeps rows from earlier cases out, and no argument is supplied.
        AssistantService fresh{{}, {}, {}, {}};
        QSignalSpy freshResets(fresh.messages(), &QAbstractItemModel::modelReset);
        for (const Step &step : c.steps) {
            if (step.op == 's')
                fresh.startStream(step.pId);
            else if (step.op == 'c')
                fresh.addChunk(step.pId, step.text);
            else
                fresh.completeStream(step.pId, step.text);
        }
        QStringList rows;
        // Rows are rendered as kind:text, for example "stream:early late". The empty list means no
        // row remains.
        for (const ChatMessage &message : fresh.messages()->items())
            rows.append(message.kind + u':' + message.text);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(freshResets.size(), 0) << c.name;
    }
}

TEST_F(AssistantConversationTest, AnEmptyCompletionLeavesTheStatusAndUnstartedAnswersAreBounded)
{
    // Unlike the non-empty completion above, an empty one removes the row but leaves the status at
    // typing.
    chat.startStream(u"p"_s);
    chat.completeStream(u"p"_s, {});
    EXPECT_EQ(chat.state().status, AssistantStateStatus::typing);
    EXPECT_EQ(chat.messages()->count(), 0);

    // Pieces for pIds that never start are kept in streamMessages only up to maxUnstartedAnswers.
    // With 5 extra pIds the map stays at the cap and the first one, never-0, is among those
    // dropped. No row is ever shown for them.
    for (int i = 0; i < AssistantService::maxUnstartedAnswers + 5; ++i)
        chat.addChunk(u"never-%1"_s.arg(i), u"x"_s);
    EXPECT_EQ(chat.state().streamMessages.size(), AssistantService::maxUnstartedAnswers);
    EXPECT_FALSE(chat.state().streamMessages.contains(u"never-0"_s));
    EXPECT_EQ(chat.messages()->count(), 0);
}

TEST_F(AssistantConversationTest, NothingIsShownOrSentWithoutABot)
{
    // The fixture's service has no bot provider, so the message is neither added as a row nor
    // answered.
    chat.sendMessage(u"hi"_s);
    EXPECT_EQ(chat.state().status, AssistantStateStatus::typing);
    EXPECT_EQ(chat.messages()->count(), 0);
    EXPECT_FALSE(chat.hasBot());
}

namespace {

// Answers each query with the next of its prepared answers, and records the paths.
class ScriptedBots : public AssistantRepository
{
public:
    // Each call takes the next scripted answer in order and answers synchronously, so a test
    // scripts one answer per expected call.
    void getAssistantBots(const std::optional<QString> &path,
                          std::function<void(const Result<AssistantBotsResponseModel> &)> done) override
    {
        paths.append(path);
        done(answers.takeFirst());
    }
    QList<Result<AssistantBotsResponseModel>> answers;
    QList<std::optional<QString>> paths;
};

// Builds a page whose bots have ids b0 to b(count-1), with total set to count and the page number
// left unset.
AssistantBotsResponseModel botsPage(int count)
{
    AssistantBotsResponseModel page;
    page.data = QList<AssistantBotModel>();
    for (int i = 0; i < count; ++i) {
        AssistantBotModel bot;
        bot.id = u"b%1"_s.arg(i);
        page.data->append(bot);
    }
    page.total = count;
    return page;
}

} // namespace

TEST(AssistantBotsProviderTest, PagesPileUpPerBatchAndFailuresKeepThem)
{
    ScriptedBots repository;
    // The answers are used in this order: a page of 10, a page of 9, a failure, and a response
    // with no data.
    repository.answers = {success(botsPage(10)), success(botsPage(9)), failure<AssistantBotsResponseModel>(u"down"_s),
                          success(AssistantBotsResponseModel{})};
    AssistantBotsProvider bots(&repository);
    QList<ResponseStatus> seen;
    QObject::connect(&bots, &Notifier::stateChanged, [&] { seen.append(bots.state().status); });

    // The batch key embeds the path between fixed segments. An absent path shows as "- " in its
    // place.
    const QString key = u"-/chatWebRoute-all-all-all-assistant-bots"_s;
    EXPECT_EQ(AssistantBotsProvider::batchKey(u"/chatWebRoute"_s), key);
    EXPECT_EQ(AssistantBotsProvider::batchKey(std::nullopt), u"- -all-all-all-assistant-bots"_s);

    bots.getAssistantBots(u"/chatWebRoute"_s);
    // After the first page of 10, more data is expected under this batch.
    EXPECT_EQ(bots.state().hasMoreData, true);
    EXPECT_EQ(bots.state().batchId, key);
    bots.getAssistantBots(u"/chatWebRoute"_s);
    // The first call on a batch shows LOADING and the second LOADING_MORE. Each call ends in
    // SUCCESS.
    EXPECT_EQ(seen, (QList<ResponseStatus>{ResponseStatus::LOADING, ResponseStatus::SUCCESS,
                                           ResponseStatus::LOADING_MORE, ResponseStatus::SUCCESS}));
    // The 9-bot page is stored as page 1 and ends the batch. Fetch joins both pages: 10 + 9 = 19.
    EXPECT_EQ(bots.state().assistantBots.last().page, 1);
    EXPECT_EQ(bots.state().hasMoreData, false);
    EXPECT_EQ(bots.state().fetch().size(), 19);

    bots.getAssistantBots(u"/chatWebRoute"_s);
    // A failure sets ERROR with the repository's message and keeps the bots already fetched.
    EXPECT_EQ(bots.state().status, ResponseStatus::ERROR);
    EXPECT_EQ(bots.state().message, u"down"_s);
    EXPECT_EQ(bots.state().fetch().size(), 19);

    // An answer without "data" is an empty page of a batch of its own.
    bots.getAssistantBots(std::nullopt);
    EXPECT_EQ(bots.state().status, ResponseStatus::SUCCESS);
    EXPECT_TRUE(bots.state().fetch().isEmpty());
    EXPECT_EQ(repository.paths, (QList<std::optional<QString>>{u"/chatWebRoute"_s, u"/chatWebRoute"_s,
                                                               u"/chatWebRoute"_s, std::nullopt}));
}

TEST(AssistantToggleTest, ABotIsChosenOncePerPathAndNoBotAsksAgain)
{
    ScriptedBots repository;
    repository.answers = {success(AssistantBotsResponseModel{}), success(botsPage(2))};
    AssistantBotsProvider bots(&repository);
    // The no-op deleter lets the service hold the provider the test owns on its stack without
    // freeing it.
    AssistantService chat(
        {}, [&bots] { return std::shared_ptr<AssistantBotsProvider>(&bots, [](auto *) {}); }, {},
        [] { return u"/chatWebRoute"_s; });
    // This is kept to show that opening the assistant starts a new conversation.
    const QString conversation = chat.state().conversationId;
    QList<bool> answers;
    const auto record = [&answers](bool ready) { answers.append(ready); };

    chat.toggleAssistant(record); // no bot: nothing changes
    EXPECT_FALSE(chat.state().isOpen);
    chat.toggleAssistant(record); // asks again, finds two
    chat.toggleAssistant(record); // the same path: not asked again
    // Only two lookups reach the repository: the empty answer and the one that found bots. The
    // third toggle reuses the bot chosen for this path.
    EXPECT_EQ(answers, (QList<bool>{false, true, true}));
    EXPECT_EQ(repository.paths.size(), 2);
    EXPECT_EQ(chat.state().assistantBotId, u"b0"_s);
    EXPECT_EQ(chat.state().aiName, u"/chatWebRoute"_s);
    EXPECT_TRUE(chat.state().isOpen);
    EXPECT_NE(chat.state().conversationId, conversation);
}
