/*
 * Keeps the conversation's messages in a keyed list and remembers, per id, the row where it was
 * last seen, so replace and find try that row before searching with rowOf and store whatever row
 * the search finds. Append records the new last row. Remove rebuilds the list and clears every
 * hint.
 */
#include "features/assistant/domain/ChatMessagesModel.h"

namespace exam {

ChatMessagesModel::ChatMessagesModel(QObject *parent)
    : KeyedListModel<ChatMessage, QString>([](const ChatMessage &message) { return message.id; }, parent)
{
}

void ChatMessagesModel::append(const ChatMessage &message)
{
    QList<ChatMessage> next = items();
    next.append(message);
    setItems(std::move(next));
    // The new message is the last row: after three messages, the fourth is hinted at row 3.
    _rowHint.insert(message.id, int(items().size()) - 1);
}

bool ChatMessagesModel::replace(const ChatMessage &message)
{
    const int hint = _rowHint.value(message.id, -1);
    // A hint is used only if it is still in range and that row still holds the same id; otherwise
    // the full search runs.
    if (hint >= 0 && hint < items().size() && at(hint).id == message.id) {
        updateAt(hint, message);
        return true;
    }
    const int row = rowOf(message.id);
    if (row < 0)
        return false;
    _rowHint.insert(message.id, row);
    updateAt(row, message);
    return true;
}

void ChatMessagesModel::remove(const QString &messageId)
{
    QList<ChatMessage> next = items();
    next.removeIf([&messageId](const ChatMessage &message) { return message.id == messageId; });
    setItems(std::move(next));
    // Every row after the removed one moves up, so no hint can be trusted and the hints are
    // rebuilt by later lookups.
    _rowHint.clear();
}

const ChatMessage *ChatMessagesModel::find(const QString &messageId) const
{
    const int hint = _rowHint.value(messageId, -1);
    if (hint >= 0 && hint < items().size() && at(hint).id == messageId)
        return &at(hint);
    const int row = rowOf(messageId);
    if (row < 0)
        return nullptr;
    _rowHint.insert(messageId, row);
    return &at(row);
}

} // namespace exam
