// The in-house plugin and the engine's messenger, called as the application
// calls them: through the engine, on the message loop.
#include "MethodChannel.h"
#include "PluginRegistrar.h"
#include "StandardCodec.h"

#include "embedder/embedder.h"
#include "quillonet_plugin/quillonet_plugin_c_api.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace exam::embedder;

namespace {

// Every reply the engine hands back for one message, as raw bytes; an empty entry is a reply with
// no content.
struct Replies
{
    std::vector<Bytes> received;
};

// The reply callback passed to EmbedderSendPlatformMessage; userData must point at a Replies that
// is still alive when the reply comes, and each call appends one copy of the bytes.
void collect(const uint8_t *reply, size_t size, void *userData)
{
    static_cast<Replies *>(userData)->received.emplace_back(reply, reply + size);
}

// The answer this program should get: the session gives each of its names
// its own Windows version.
std::string expectedPlatformVersion()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring name = std::filesystem::path(path).stem().wstring();
    // Stems are matched exactly; an unknown name records a test failure and returns an empty
    // string, so every version comparison then fails as well.
    const std::pair<const wchar_t *, const char *> versions[] = {
        {L"quillonet_plugin_test", "Windows 10+"},    {L"quillonet_plugin_test_win81", "Windows 8"},
        {L"quillonet_plugin_test_win8", "Windows 8"}, {L"quillonet_plugin_test_win7", "Windows 7"},
        {L"quillonet_plugin_test_vista", "Windows "},
    };
    for (const auto &[program, version] : versions) {
        if (name == program)
            return version;
    }
    ADD_FAILURE() << "no version is known for this program's name";
    return {};
}

// Handles what is queued now and whatever that posts in turn, then returns.
void drainMessageLoop()
{
    // Returns after three empty passes in a row; a pass that dispatches anything resets the count,
    // so two more empty passes follow it, which catches messages posted during dispatch.
    for (int idle = 0; idle < 3; ++idle) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            idle = 0;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

class QuillonetPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The paths are relative, so the test must run with the folder that holds data as its
        // working directory.
        EmbedderEngineProperties properties{};
        properties.assetsPath = L"data\\app_assets";
        properties.icuDataPath = L"data\\icudtl.dat";
        properties.applicationLibraryPath = L"data\\app.so";
        _controller = EmbedderCreateViewController(320, 240, EmbedderCreateEngine(&properties));
        ASSERT_NE(_controller, nullptr);
        _engine = EmbedderGetEngine(_controller);
        // Registers the plugin under test on its own registrar, so "quillonet" calls reach it.
        QuillonetPluginCApiRegisterWithRegistrar(EmbedderGetPluginRegistrar(_engine, "QuillonetPluginCApi"));
    }

    void TearDown() override
    {
        // Skipped when a test has already destroyed the controller and set it to nullptr.
        if (_controller)
            EmbedderDestroyViewController(_controller);
    }

    Replies send(const std::string &channel, const Bytes &message)
    {
        Replies replies;
        EXPECT_TRUE(
            EmbedderSendPlatformMessage(_engine, channel.c_str(), message.data(), message.size(), collect, &replies));
        // Replies are delivered through the message loop, so the loop is drained before the
        // collected copy is returned.
        drainMessageLoop();
        return replies;
    }

    // The single decoded reply to a method call on "quillonet".
    MethodReply call(const std::string &method, const EncodableValue &arguments = {})
    {
        // Exactly one reply is expected; on any other count, or on a reply that does not decode, a
        // default MethodReply is returned after the failure is recorded.
        const Replies replies = send("quillonet", StandardCodec::encodeMethodCall({method, arguments}));
        EXPECT_EQ(replies.received.size(), 1u) << method;
        if (replies.received.size() != 1)
            return {};
        const auto reply = StandardCodec::decodeReply(replies.received.front());
        EXPECT_TRUE(reply.has_value());
        return reply.value_or(MethodReply{});
    }

    EmbedderViewControllerRef _controller = nullptr;
    EmbedderEngineRef _engine = nullptr;
};

} // namespace

TEST_F(QuillonetPluginTest, platformVersionIgnoresArguments)
{
    const EncodableValue arguments[] = {
        EncodableValue(),
        EncodableValue(42),
        EncodableValue(EncodableList{"a", 1, true}),
        EncodableValue(EncodableMap{{"key", "value"}, {1, 2.5}}),
    };
    for (const auto &argument : arguments) {
        const MethodReply reply = call("getPlatformVersion", argument);
        EXPECT_EQ(reply.kind, MethodReply::Kind::Success);
        EXPECT_EQ(reply.result, EncodableValue(expectedPlatformVersion()));
    }
}

TEST_F(QuillonetPluginTest, otherMethodNamesAreNotImplemented)
{
    // Matching is exact: a change of case, a trailing space, a prefix or an extension of the name
    // all count as other methods.
    for (const char *method : {"GetPlatformVersion", "getplatformversion", "getPlatformVersion ", "getPlatformVersionX",
                               "getPlatform", "", "getPlatformVersio"}) {
        EXPECT_EQ(call(method).kind, MethodReply::Kind::NotImplemented) << '"' << method << '"';
    }
    // The explicit length keeps the trailing NUL, so these 19 bytes still do not match the
    // 18-character method name.
    const std::string withNul("getPlatformVersion\0", 19);
    EXPECT_EQ(call(withNul).kind, MethodReply::Kind::NotImplemented);
}

TEST_F(QuillonetPluginTest, malformedCallGetsOneErrorReply)
{
    // Bytes that do not decode as a method call still get exactly one reply: an error with code
    // malformed_call, not silence.
    const Replies replies = send("quillonet", Bytes{0xff, 0x00});
    ASSERT_EQ(replies.received.size(), 1u);
    const auto reply = StandardCodec::decodeReply(replies.received.front());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->kind, MethodReply::Kind::Error);
    EXPECT_EQ(reply->errorCode, "malformed_call");
}

TEST_F(QuillonetPluginTest, channelWithoutHandlerAnswersEmpty)
{
    // A channel with no handler is still answered once, with an empty reply, so the sender's
    // callback runs.
    const Replies replies = send("no-such-channel", StandardCodec::encodeMethodCall({"x", {}}));
    ASSERT_EQ(replies.received.size(), 1u);
    EXPECT_TRUE(replies.received.front().empty());
}

TEST_F(QuillonetPluginTest, eachCallIsAnsweredExactlyOnce)
{
    // A handler that tries to answer twice, and one that never answers.
    auto *registrar = PluginRegistrar::forHandle(EmbedderGetPluginRegistrar(_engine, "TestPlugin"));
    MethodChannel twice(registrar->messenger(), "twice");
    // Only the first success reaches the sender; the second answer on the same result is dropped.
    twice.setMethodCallHandler([](const MethodCall &, std::unique_ptr<MethodResult> result) {
        result->success("first");
        result->success("second");
    });
    MethodChannel silent(registrar->messenger(), "silent");
    // Dropping the result without answering still produces one reply, an empty one.
    silent.setMethodCallHandler([](const MethodCall &, std::unique_ptr<MethodResult>) {});

    const Replies first = send("twice", StandardCodec::encodeMethodCall({"m", {}}));
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(StandardCodec::decodeReply(first.received.front())->result, EncodableValue("first"));

    const Replies unanswered = send("silent", StandardCodec::encodeMethodCall({"m", {}}));
    ASSERT_EQ(unanswered.received.size(), 1u);
    EXPECT_TRUE(unanswered.received.front().empty());
}

TEST_F(QuillonetPluginTest, responseHandleAnswersOnce)
{
    struct Seen
    {
        EmbedderResponseHandle handle = nullptr;
        EmbedderMessengerRef messenger = nullptr;
    } seen;
    EmbedderMessengerRef messenger = EmbedderRegistrarGetMessenger(EmbedderGetPluginRegistrar(_engine, "RawPlugin"));
    // The handler keeps the response handle without answering, so the test can answer it
    // afterwards by hand.
    EmbedderMessengerSetHandler(
        messenger, "raw",
        [](EmbedderMessengerRef m, const EmbedderMessage *message, void *userData) {
            auto *s = static_cast<Seen *>(userData);
            s->handle = message->responseHandle;
            s->messenger = m;
        },
        &seen);
    const Replies replies = send("raw", {1});
    ASSERT_NE(seen.handle, nullptr);
    const uint8_t answer[] = {0, 0};
    EXPECT_TRUE(EmbedderMessengerSendResponse(seen.messenger, seen.handle, answer, sizeof(answer)));
    // A handle answers only once; a second use and a null handle are both refused.
    EXPECT_FALSE(EmbedderMessengerSendResponse(seen.messenger, seen.handle, answer, sizeof(answer)));
    EXPECT_FALSE(EmbedderMessengerSendResponse(seen.messenger, nullptr, answer, sizeof(answer)));
    // Removes the handler so that nothing calls into seen, a local, after the test ends.
    EmbedderMessengerSetHandler(messenger, "raw", nullptr, nullptr);
}

TEST_F(QuillonetPluginTest, pendingCallsAreAnsweredWhenTheEngineGoes)
{
    Replies replies;
    const Bytes call = StandardCodec::encodeMethodCall({"getPlatformVersion", {}});
    // Sent without draining the loop, so the call is still pending when the controller is
    // destroyed; the destruction itself must deliver one empty reply.
    ASSERT_TRUE(EmbedderSendPlatformMessage(_engine, "quillonet", call.data(), call.size(), collect, &replies));
    EmbedderDestroyViewController(_controller);
    // Cleared so that TearDown does not destroy the controller a second time.
    _controller = nullptr;
    ASSERT_EQ(replies.received.size(), 1u);
    EXPECT_TRUE(replies.received.front().empty());
}

TEST(Engine, missingApplicationLibraryMeansNoEngine)
{
    EmbedderEngineProperties properties{};
    properties.applicationLibraryPath = L"data\\missing.so";
    // A missing application library yields no engine, and a view controller requested with no
    // engine is null as well.
    EXPECT_EQ(EmbedderCreateEngine(&properties), nullptr);
    EXPECT_EQ(EmbedderCreateViewController(10, 10, nullptr), nullptr);
}
