/*
 * Tests the standard message codec: values, method calls and reply envelopes must decode back to
 * exactly what was encoded, while every truncated, malformed, too deep or too large input must
 * decode to an empty optional. Map entries must keep their order and duplicates, and NaN is
 * checked on its own because it never compares equal to itself.
 */
#include "StandardCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace exam::embedder;

namespace {

// Mixes every kind of value: a list of int, double, string, null and bool, a map with an int key,
// and a null key; "b" comes before "a", so any sorting would show in the round trip.
EncodableValue nested()
{
    return EncodableMap{
        {"b", EncodableList{1, 2.5, "x", EncodableValue(), true}},
        {"a", EncodableMap{{3, false}}},
        {EncodableValue(), "null key"},
    };
}

} // namespace

TEST(StandardCodec, valuesRoundTrip)
{
    const EncodableValue cases[] = {
        EncodableValue(),
        true,
        false,
        std::int64_t{0},
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max(),
        -0.0,
        3.141592653589793,
        std::numeric_limits<double>::infinity(),
        "",
        "Windows 10+",
        "\xd8\xa2\xd8\xb2\xd9\x85\xd9\x88\xd9\x86 \xf0\x9f\x93\x9d", // Persian word and an emoji
        std::string(200, 'x'),                                       // length needs two size bytes
        EncodableList{},
        EncodableMap{},
        nested(),
    };
    for (const auto &value : cases) {
        const auto decoded = StandardCodec::decodeValue(StandardCodec::encodeValue(value));
        ASSERT_TRUE(decoded.has_value());
        // Equality covers kind and contents, so an int that came back as a double, for example,
        // would fail here.
        EXPECT_EQ(*decoded, value);
    }
}

TEST(StandardCodec, mapKeepsOrderAndDuplicates)
{
    // The map is a sequence of pairs: "z", "a", "z" must come back in that order with both "z"
    // entries, neither sorted nor merged.
    const EncodableValue map = EncodableMap{{"z", 1}, {"a", 2}, {"z", 3}};
    const auto decoded = StandardCodec::decodeValue(StandardCodec::encodeValue(map));
    ASSERT_TRUE(decoded);
    const auto &entries = decoded->get<EncodableMap>();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, EncodableValue("z"));
    EXPECT_EQ(entries[1].first, EncodableValue("a"));
    EXPECT_EQ(entries[2].second, EncodableValue(3));
}

TEST(StandardCodec, nanSurvivesAsNan)
{
    // Kept apart from valuesRoundTrip because NaN compares unequal to itself, so that test's
    // equality check could never pass for it.
    const auto decoded = StandardCodec::decodeValue(
        StandardCodec::encodeValue(std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(decoded && decoded->holds<double>());
    EXPECT_TRUE(std::isnan(decoded->get<double>()));
}

TEST(StandardCodec, methodCallsAndRepliesRoundTrip)
{
    const MethodCall calls[] = {
        {"getPlatformVersion", EncodableValue()},
        {"", EncodableValue(7)},
        {"m", nested()},
    };
    for (const auto &call : calls) {
        const auto decoded = StandardCodec::decodeMethodCall(StandardCodec::encodeMethodCall(call));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, call);
    }

    const auto success = StandardCodec::decodeReply(StandardCodec::encodeSuccess("Windows 10+"));
    ASSERT_TRUE(success);
    EXPECT_EQ(success->kind, MethodReply::Kind::Success);
    EXPECT_EQ(success->result, EncodableValue("Windows 10+"));

    const auto error = StandardCodec::decodeReply(
        StandardCodec::encodeError("denied", std::string("no access"), EncodableList{1}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, MethodReply::Kind::Error);
    EXPECT_EQ(error->errorCode, "denied");
    EXPECT_EQ(error->errorMessage, std::optional<std::string>("no access"));
    EXPECT_EQ(error->errorDetails, EncodableValue(EncodableList{1}));

    // An error with no message must decode with errorMessage absent, not as an empty string.
    const auto bare = StandardCodec::decodeReply(StandardCodec::encodeError("e", std::nullopt, {}));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->errorMessage.has_value());

    const auto notImplemented = StandardCodec::decodeReply(StandardCodec::encodeNotImplemented());
    ASSERT_TRUE(notImplemented);
    EXPECT_EQ(notImplemented->kind, MethodReply::Kind::NotImplemented);
}

TEST(StandardCodec, everyTruncationIsRejected)
{
    const Bytes full = StandardCodec::encodeMethodCall({"getPlatformVersion", nested()});
    // Every prefix from 0 bytes up to one byte short of the full encoding must fail, so a call cut
    // off at any byte is never accepted.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const std::span<const std::uint8_t> prefix(full.data(), n);
        EXPECT_FALSE(StandardCodec::decodeMethodCall(prefix)) << "prefix of " << n << " bytes";
    }
    const Bytes reply = StandardCodec::encodeSuccess(nested());
    for (std::size_t n = 1; n < reply.size(); ++n)
        EXPECT_FALSE(StandardCodec::decodeReply(std::span(reply.data(), n))) << n;
}

TEST(StandardCodec, malformedInputIsRejected)
{
    struct Case
    {
        const char *what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"unknown tag", {8}},
        {"unknown high tag", {0xff}},
        {"trailing byte", {0, 0}},
        {"int64 short", {3, 1, 2, 3}},
        {"string longer than input", {5, 4, 'a', 'b'}},
        {"huge string length", {5, 0xff, 0xff, 0xff, 0xff, 0x0f}},
        {"size varint too long", {5, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {"list count beyond input", {6, 3, 0, 0}},
        {"huge list count", {6, 0xff, 0xff, 0xff, 0x7f}},
        {"map missing value", {7, 1, 0}},
        {"overlong utf-8", {5, 2, 0xc0, 0x80}},
        {"lone continuation byte", {5, 1, 0x80}},
        {"encoded surrogate", {5, 3, 0xed, 0xa0, 0x80}},
        {"truncated utf-8 sequence", {5, 2, 0xe2, 0x82}},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(StandardCodec::decodeValue(c.bytes)) << c.what;
}

TEST(StandardCodec, depthAndSizeLimitsAreEnforced)
{
    EncodableValue deep;
    // With maxDepth = n, deep is n + 1 lists nested around a null and must be refused, while
    // allowed, with n lists, must still decode; for n = 2, [[null]] passes and [[[null]]] fails.
    for (int i = 0; i <= StandardCodec::maxDepth; ++i)
        deep = EncodableList{deep};
    EXPECT_FALSE(StandardCodec::decodeValue(StandardCodec::encodeValue(deep)));

    EncodableValue allowed;
    for (int i = 0; i < StandardCodec::maxDepth; ++i)
        allowed = EncodableList{allowed};
    EXPECT_TRUE(StandardCodec::decodeValue(StandardCodec::encodeValue(allowed)));

    // A string of exactly maxMessageSize characters encodes to more bytes than that, because the
    // tag and length bytes are added, so the message is over the limit.
    const Bytes oversized = StandardCodec::encodeValue(std::string(StandardCodec::maxMessageSize, 'a'));
    EXPECT_FALSE(StandardCodec::decodeValue(oversized));
}

TEST(StandardCodec, malformedEnvelopesAreRejected)
{
    struct Case
    {
        const char *what;
        Bytes bytes;
    };
    // Envelope decoding also checks structure: a reply or call whose parts are missing or of the
    // wrong kind must be refused as a whole.
    const Case replies[] = {
        {"unknown envelope", {2, 0}},
        {"success without value", {0}},
        {"error code not a string", {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"error message not a string", {1, 5, 1, 'e', 1, 0}},
        {"error without details", {1, 5, 1, 'e', 0}},
    };
    for (const auto &c : replies)
        EXPECT_FALSE(StandardCodec::decodeReply(c.bytes)) << c.what;

    const Case calls[] = {
        {"method name not a string", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"method without arguments", {5, 1, 'm'}},
    };
    for (const auto &c : calls)
        EXPECT_FALSE(StandardCodec::decodeMethodCall(c.bytes)) << c.what;
}
