#pragma once

#include "embedder/embedder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

namespace exam::embedder {

// Sends each message's answer exactly once: the first call wins, later ones
// are refused.
class MessageReply
{
public:
    MessageReply(EmbedderMessengerRef messenger, EmbedderResponseHandle handle)
        : _messenger(messenger)
        , _handle(handle)
    {
    }
    bool send(std::span<const std::uint8_t> bytes);

private:
    EmbedderMessengerRef _messenger;
    EmbedderResponseHandle _handle;
    bool _sent = false;
};

// Plugin-side view of the engine's messenger. It keeps the handlers it
// installs alive until they are replaced or the messenger goes.
class BinaryMessenger
{
public:
    using Handler = std::function<void(std::span<const std::uint8_t>, std::shared_ptr<MessageReply>)>;

    explicit BinaryMessenger(EmbedderMessengerRef messenger)
        : _messenger(messenger)
    {
    }
    ~BinaryMessenger();
    BinaryMessenger(const BinaryMessenger &) = delete;
    BinaryMessenger &operator=(const BinaryMessenger &) = delete;

    void setHandler(const std::string &channel, Handler handler);

private:
    static void dispatch(EmbedderMessengerRef messenger, const EmbedderMessage *message, void *userData);

    EmbedderMessengerRef _messenger;
    std::map<std::string, std::unique_ptr<Handler>> _handlers;
};

} // namespace exam::embedder
