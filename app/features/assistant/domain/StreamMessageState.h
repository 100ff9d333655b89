#pragma once

#include "core/enums/EnumText.h"

#include <QDateTime>
#include <QString>

namespace exam {

enum class MessageStreamStatus { initial, loading, streaming, finished, error };

template<>
struct EnumInfo<MessageStreamStatus>
{
    static constexpr std::string_view enumName = "MessageStreamStatus";
    static constexpr WireCase wireCase = WireCase::Name;
    static constexpr std::array<std::string_view, 5> names = {"initial", "loading", "streaming", "finished", "error"};
};

// One answer in progress, keyed by the pId of the question it answers. Each
// answer keeps its own pieces: two answers streaming at once never mix.
struct StreamMessageState
{
    QString streamId;
    MessageStreamStatus status = MessageStreamStatus::initial;
    // Whether its "start" came: pieces that arrive before it are kept here
    // and shown once it comes.
    bool started = false;
    QString text; // the pieces so far, joined
    QDateTime createdAt;

    bool operator==(const StreamMessageState &) const = default;
};

} // namespace exam
