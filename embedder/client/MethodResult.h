#pragma once

#include "BinaryMessenger.h"
#include "StandardCodec.h"

#include <memory>
#include <optional>
#include <string>

namespace exam::embedder {

// The one answer to a method call. Whatever is not answered by the time the
// result goes is answered as not implemented, so a caller never waits forever.
class MethodResult
{
public:
    explicit MethodResult(std::shared_ptr<MessageReply> reply)
        : _reply(std::move(reply))
    {
    }
    ~MethodResult();
    MethodResult(const MethodResult &) = delete;
    MethodResult &operator=(const MethodResult &) = delete;

    void success(const EncodableValue &result = {});
    void error(const std::string &code, const std::optional<std::string> &message = std::nullopt,
               const EncodableValue &details = {});
    void notImplemented();

private:
    void send(const Bytes &bytes);

    std::shared_ptr<MessageReply> _reply;
    bool _answered = false;
};

} // namespace exam::embedder
