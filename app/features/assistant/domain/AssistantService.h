#pragma once

#include "core/helpers/FilePicker.h"
#include "core/providers/Acquire.h"
#include "core/providers/Notifier.h"
#include "features/assistant/domain/AssistantState.h"
#include "features/assistant/domain/ChatMessagesModel.h"

#include <QHash>
#include <QPointer>

#include <functional>

namespace exam {

class AssistantBotsProvider;
class SocketAssistantService;
class StorageService;

// The conversation behind the chat screen: its messages (a list model that
// streamed answers update piece by piece), the bot chosen for the screen,
// the files attached to the next message and the answers streaming in.
// It lives only in memory, as long as the screen.
class AssistantService : public exam::Notifier
{
    Q_OBJECT
    Q_PROPERTY(exam::RecordListModel *messages READ messageRows CONSTANT)
    Q_PROPERTY(bool hasBot READ hasBot NOTIFY stateChanged)
    // Whether an upload of this conversation runs: nothing is sent meanwhile.
    Q_PROPERTY(bool uploading READ uploading NOTIFY attachmentsChanged)
public:
    // Answers whose pieces came before their "start" are kept, up to this
    // many at once (the oldest goes first): a server that streams pieces of
    // answers it never starts cannot fill the memory.
    static constexpr int maxUnstartedAnswers = 16;

    // The path of the screen on top, for choosing its bot.
    using CurrentPath = std::function<QString()>;

    AssistantService(Acquire<SocketAssistantService> socket, Acquire<AssistantBotsProvider> bots,
                     Acquire<StorageService> storage, CurrentPath currentPath, QObject *parent = nullptr);

    const AssistantState &state() const { return _state; }
    ChatMessagesModel *messages() { return &_messages; }
    RecordListModel *messageRows() { return &_messages; }
    bool hasBot() const { return _state.assistantBotId && !_state.assistantBotId->isEmpty(); }
    bool uploading() const;

    // Chooses the bot of the screen on top (once per path) and opens; `done`
    // gets whether a bot is ready.
    void toggleAssistant(const std::function<void(bool)> &done = {});
    // Shows the message (after a file message when files are attached) and
    // sends it with a new pId, which keys its answer.
    Q_INVOKABLE void sendMessage(const QString &text);
    // Lets the user pick images and uploads them; nothing while any transfer runs.
    void addAttachment(FilePicker &picker, const std::function<void()> &done = {});
    // Takes a picked file out of its upload task; its uploaded copy is not
    // sent with the next message.
    Q_INVOKABLE void removeAttachment(const QString &taskId, const QString &fileName);

    void startStream(const QString &pId);
    void addChunk(const QString &pId, const QString &piece);
    void completeStream(const QString &pId, const QString &text);

signals:
    // The list should show its end (a message was added or an answer ended).
    void scrollToEndRequested();
    // The pending uploads or the storage table changed.
    void attachmentsChanged();

private:
    void publish(AssistantState next);
    void forgetOldestUnstarted();
    ChatMessage streamedMessage(const StreamMessageState &entry) const;

    Acquire<SocketAssistantService> _socket;
    Acquire<AssistantBotsProvider> _bots;
    Acquire<StorageService> _acquireStorage;
    std::shared_ptr<StorageService> _storage;
    CurrentPath _currentPath;
    ChatMessagesModel _messages;
    AssistantState _state;
    // The files each upload task stored, so that a file taken out before
    // sending stays behind.
    QHash<QString, QList<AttachmentModel>> _uploaded;
    // The order in which unstarted answers came.
    QStringList _unstarted;
};

} // namespace exam
