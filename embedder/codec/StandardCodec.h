#pragma once

#include "EncodableValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace exam::embedder {

using Bytes = std::vector<std::uint8_t>;

struct MethodCall
{
    std::string method;
    EncodableValue arguments;
    friend bool operator==(const MethodCall &, const MethodCall &) = default;
};

// The reply to a method call. Not implemented travels as an empty message.
struct MethodReply
{
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    EncodableValue result; // Success
    std::string errorCode; // Error
    std::optional<std::string> errorMessage;
    EncodableValue errorDetails;
    friend bool operator==(const MethodReply &, const MethodReply &) = default;
};

// The binary standard method codec shared by the engine, the plugins and the
// application. Encoding never fails; decoding returns nothing for truncated
// input, unknown type tags, invalid UTF-8, trailing bytes, lengths beyond the
// input or beyond the limits below.
class StandardCodec
{
public:
    static constexpr std::size_t maxMessageSize = std::size_t(16) * 1024 * 1024;
    static constexpr int maxDepth = 64;

    static Bytes encodeValue(const EncodableValue &value);
    static std::optional<EncodableValue> decodeValue(std::span<const std::uint8_t> bytes);

    static Bytes encodeMethodCall(const MethodCall &call);
    static std::optional<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes);

    static Bytes encodeSuccess(const EncodableValue &result);
    static Bytes encodeError(const std::string &code, const std::optional<std::string> &message,
                             const EncodableValue &details);
    static Bytes encodeNotImplemented() { return {}; }
    static std::optional<MethodReply> decodeReply(std::span<const std::uint8_t> bytes);
};

} // namespace exam::embedder
