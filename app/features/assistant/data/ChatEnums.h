/*
 * Gives each chat enumeration its EnumInfo: a type name, a wire case and one wire text per
 * enumerator, listed in declaration order. Most texts equal the enumerator names.
 */
#pragma once

#include "core/enums/EnumText.h"

// The enumerations of the chat namespace's payloads, each with its wire text.
namespace exam {

enum class MessageTypes { text, image, video, audio, file };
// privateChat is sent as "private", a word C++ reserves as a keyword.
enum class ChatType { group, privateChat, all, assistant };
enum class MessageStatus { sent, delivered, read };
// Sent in camel case as "isTyping", unlike the snake case of the other multiword texts.
enum class StatusType { online, isTyping, offline };
// Written on the wire as "user_manager".
enum class AssistantType { userManager };
// Read by hand: an unknown text gives no type instead of failing the record.
enum class StreamMessageType { textDelta, start, completed };

template<>
struct EnumInfo<MessageTypes>
{
    static constexpr std::string_view enumName = "MessageTypes";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 5> names = {"text", "image", "video", "audio", "file"};
};

template<>
struct EnumInfo<ChatType>
{
    static constexpr std::string_view enumName = "ChatType";
    static constexpr WireCase wireCase = WireCase::Name;
    // Only the second text differs from its enumerator.
    static constexpr std::array<std::string_view, 4> names = {"group", "private", "all", "assistant"};
};

template<>
struct EnumInfo<MessageStatus>
{
    static constexpr std::string_view enumName = "MessageStatus";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {"sent", "delivered", "read"};
};

template<>
struct EnumInfo<StatusType>
{
    static constexpr std::string_view enumName = "StatusType";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 3> names = {"online", "isTyping", "offline"};
};

template<>
struct EnumInfo<AssistantType>
{
    static constexpr std::string_view enumName = "AssistantType";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 1> names = {"user_manager"};
};

template<>
struct EnumInfo<StreamMessageType>
{
    static constexpr std::string_view enumName = "StreamMessageType";
    static constexpr WireCase wireCase = WireCase::Name;
    // textDelta is "text_delta" on the wire; the others match their names.
    static constexpr std::array<std::string_view, 3> names = {"text_delta", "start", "completed"};
};

} // namespace exam
