#pragma once

#include "core/lists/KeyedListModel.h"
#include "features/assistant/domain/ChatMessage.h"

namespace exam {

// The conversation as a list model keyed by message id: a message is
// appended, replaced or removed row by row, and a streamed answer changes
// only its own row as each piece arrives.
class ChatMessagesModel : public KeyedListModel<ChatMessage, QString>
{
public:
    explicit ChatMessagesModel(QObject *parent = nullptr);

    void append(const ChatMessage &message);
    // Replaces the row that holds the message's id; false when none does.
    bool replace(const ChatMessage &message);
    void remove(const QString &messageId);
    const ChatMessage *find(const QString &messageId) const;

private:
    // Where each id was last seen: rows only move when one before them is
    // removed, so a lookup usually hits at once.
    mutable QHash<QString, int> _rowHint;
};

} // namespace exam
