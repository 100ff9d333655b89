/*
 * Plugin-side C++ wrappers over the engine's C messaging interface. MethodChannel installs a
 * callback on BinaryMessenger that decodes each message as a method call and hands the user a
 * MethodResult. BinaryMessenger keeps each callback on the heap and gives the engine its address
 * as userData for the static dispatch function. dispatch wraps the engine's response handle in a
 * shared MessageReply that can answer only once, and MethodResult encodes answers into it.
 * PluginRegistrar objects live in a static map keyed by engine handle and are erased from the
 * engine's destruction callback.
 */
#include "BinaryMessenger.h"
#include "MethodChannel.h"
#include "MethodResult.h"
#include "PluginRegistrar.h"

#include <cstdio>

namespace exam::embedder {

bool MessageReply::send(std::span<const std::uint8_t> bytes)
{
    if (_sent)
        return false;
    // The reply is marked sent before the engine is called, so even a refused send is never
    // retried through this object.
    _sent = true;
    return EmbedderMessengerSendResponse(_messenger, _handle, bytes.data(), bytes.size());
}

BinaryMessenger::~BinaryMessenger()
{
    // Every channel this object installed is unregistered, so the engine keeps no userData
    // pointing into _handlers once the map is destroyed.
    for (const auto &[channel, handler] : _handlers)
        EmbedderMessengerSetHandler(_messenger, channel.c_str(), nullptr, nullptr);
}

void BinaryMessenger::setHandler(const std::string &channel, Handler handler)
{
    // An empty std::function removes the channel both in the engine and in this map.
    if (!handler) {
        EmbedderMessengerSetHandler(_messenger, channel.c_str(), nullptr, nullptr);
        _handlers.erase(channel);
        return;
    }
    // operator[] reuses the channel's slot. The new heap Handler has a fixed address, which the
    // engine receives as userData and dispatch casts back.
    auto &slot = _handlers[channel];
    slot = std::make_unique<Handler>(std::move(handler));
    EmbedderMessengerSetHandler(_messenger, channel.c_str(), dispatch, slot.get());
}

void BinaryMessenger::dispatch(EmbedderMessengerRef messenger, const EmbedderMessage *message, void *userData)
{
    // The reply is shared so that a handler can keep it after returning and answer later.
    auto reply = std::make_shared<MessageReply>(messenger, message->responseHandle);
    (*static_cast<Handler *>(userData))(std::span(message->message, message->messageSize), reply);
    // A handler that kept no reference and did not answer still answers.
    if (reply.use_count() == 1)
        reply->send({});
}

MethodResult::~MethodResult()
{
    // When nothing was sent, the call is answered with an empty message, which means not
    // implemented.
    if (!_answered)
        notImplemented();
}

void MethodResult::success(const EncodableValue &result)
{
    send(StandardCodec::encodeSuccess(result));
}

void MethodResult::error(const std::string &code, const std::optional<std::string> &message,
                         const EncodableValue &details)
{
    send(StandardCodec::encodeError(code, message, details));
}

void MethodResult::notImplemented()
{
    send(StandardCodec::encodeNotImplemented());
}

void MethodResult::send(const Bytes &bytes)
{
    // Only the first answer goes out; later ones are logged to stderr and dropped.
    if (_answered) {
        std::fputs("embedder: a method call was answered more than once; the extra answer is dropped\n", stderr);
        return;
    }
    _answered = true;
    _reply->send(bytes);
}

void MethodChannel::setMethodCallHandler(Handler handler)
{
    if (!handler) {
        _messenger->setHandler(_name, nullptr);
        return;
    }
    _messenger->setHandler(_name, [handler = std::move(handler)](std::span<const std::uint8_t> bytes,
                                                                 std::shared_ptr<MessageReply> reply) {
        auto result = std::make_unique<MethodResult>(std::move(reply));
        const auto call = StandardCodec::decodeMethodCall(bytes);
        // A payload that fails to decode is answered with a malformed_call error, and the user
        // handler is not called.
        if (!call) {
            result->error("malformed_call", std::string("the message is not a method call"));
            return;
        }
        handler(*call, std::move(result));
    });
}

PluginRegistrar::PluginRegistrar(EmbedderPluginRegistrarRef handle)
    : _handle(handle)
    , _messenger(EmbedderRegistrarGetMessenger(handle))
{
}

PluginRegistrar::~PluginRegistrar() = default;

std::map<EmbedderPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> &PluginRegistrar::all()
{
    static std::map<EmbedderPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> registrars;
    return registrars;
}

PluginRegistrar *PluginRegistrar::forHandle(EmbedderPluginRegistrarRef handle)
{
    if (!handle)
        return nullptr;
    // operator[] inserts an empty slot for a new handle, so the registrar is made and the
    // destruction handler set only on the first request.
    auto &slot = all()[handle];
    if (!slot) {
        slot.reset(new PluginRegistrar(handle));
        EmbedderRegistrarSetDestructionHandler(handle, destroyed);
    }
    return slot.get();
}

void PluginRegistrar::destroyed(EmbedderPluginRegistrarRef handle)
{
    // Erasing destroys the registrar. Members go in reverse order, so its messenger unregisters
    // its channels before its plugins are destroyed.
    all().erase(handle);
}

} // namespace exam::embedder
